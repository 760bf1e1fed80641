// Reading proxy settings: the desktop's (environment) and those given to InternetOpenA.
#include <gtest/gtest.h>

#include "platform/inet/proxy_config.h"

namespace vantrel::inet {
namespace {

TEST(ProxyConfigTest, NoProxyListMatchesHostsAndTheirSubdomains) {
  struct Case {
    const char* list;
    const char* host;
    bool matches;
  };
  const Case cases[] = {
      {"example.com", "example.com", true},      {"example.com", "quotes.example.com", true},
      {".example.com", "quotes.example.com", true}, {".example.com", "example.com", true},
      {"example.com", "badexample.com", false},  {"example.com", "example.com.evil", false},
      {"a.test, Example.COM", "www.example.com", true}, {"*", "anything", true},
      {"127.0.0.1,localhost", "127.0.0.1", true}, {"127.0.0.1", "127.0.0.10", false},
      {"::1", "[::1]", true},                    {"", "example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NoProxyMatches(c.list, c.host), c.matches) << c.list << " / " << c.host;
}

TEST(ProxyConfigTest, BypassListTakesWildcardsAndLocal) {
  struct Case {
    const char* list;
    const char* host;
    bool matches;
  };
  const Case cases[] = {
      {"<local>", "intranet", true},           {"<local>", "quotes.example.com", false},
      {"*.example.com", "quotes.example.com", true}, {"*.example.com", "example.com", false},
      {"10.*;quotes.*", "10.1.2.3", true},     {"10.*;quotes.*", "QUOTES.test", true},
      {"10.* 192.168.*", "192.168.0.1", true}, {"10.*", "110.0.0.1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(BypassListMatches(c.list, c.host), c.matches) << c.list << " / " << c.host;
}

TEST(ProxyConfigTest, ProxyUrlGivesWhereToConnect) {
  struct Case {
    const char* url;
    const char* host;  // null: not usable
    WORD port;
  };
  const Case cases[] = {
      {"http://proxy.test:3128", "proxy.test", 3128},
      {"http://user:secret@proxy.test:8080/", "proxy.test", 8080},
      {"proxy.test", "proxy.test", 1080},
      {"https://proxy.test", "proxy.test", 443},
      {"http://[::1]:3128", "::1", 3128},
      {"http://proxy.test:99999", nullptr, 0},
      {"http://:3128", nullptr, 0},
  };
  for (const Case& c : cases) {
    auto endpoint = ParseProxyUrl(c.url);
    if (!c.host) {
      EXPECT_FALSE(endpoint) << c.url;
      continue;
    }
    ASSERT_TRUE(endpoint) << c.url;
    EXPECT_EQ(endpoint->host, c.host) << c.url;
    EXPECT_EQ(endpoint->port, c.port) << c.url;
    EXPECT_EQ(endpoint->url, c.url);
  }
}

TEST(ProxyConfigTest, ProxyListPicksTheHttpEntry) {
  EXPECT_EQ(PickHttpProxy("proxy.test:3128"), "proxy.test:3128");
  EXPECT_EQ(PickHttpProxy("ftp=f.test:21 http=h.test:80;https=s.test:443"), "h.test:80");
  EXPECT_EQ(PickHttpProxy("https=s.test:443 any.test:8080"), "any.test:8080");
  EXPECT_EQ(PickHttpProxy("https=s.test:443"), "");
}

}  // namespace
}  // namespace vantrel::inet
