// Which proxy, if any, a connection goes through.
//
// The choice is made here, once per connection, and handed to libcurl explicitly, so that the
// address InternetConnectA connects to and the one libcurl would pick never disagree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

namespace vantrel::inet {

struct ProxySettings {
  DWORD accessType = 0;     // INTERNET_OPEN_TYPE_*
  std::string proxyList;    // INTERNET_OPEN_TYPE_PROXY: "host:port" or "http=host:port https=..."
  std::string bypassList;   // INTERNET_OPEN_TYPE_PROXY: "<local>;*.example.com"
};

struct ProxyEndpoint {
  std::string url;   // for CURLOPT_PROXY, as libcurl takes it
  std::string host;  // where the TCP connection goes
  WORD port = 0;
};

// The proxy for plain HTTP to targetHost, or nothing for a direct connection. With
// INTERNET_OPEN_TYPE_PRECONFIG the desktop settings are the environment: http_proxy, HTTP_PROXY,
// all_proxy, ALL_PROXY, and no_proxy / NO_PROXY for the exceptions.
std::optional<ProxyEndpoint> ChooseProxy(const ProxySettings& settings, std::string_view targetHost);

// The pieces, exposed for their tests.
std::optional<ProxyEndpoint> ParseProxyUrl(std::string_view text);
bool NoProxyMatches(std::string_view noProxyList, std::string_view host);
bool BypassListMatches(std::string_view bypassList, std::string_view host);
std::string PickHttpProxy(std::string_view proxyList);

}  // namespace vantrel::inet
