/*
 * Decides between a direct connection and a proxy, and takes the proxy's URL apart into host and
 * port. ChooseProxy reads either the caller's settings or the environment, depending on the access
 * type, and checks the target against that source's exceptions before handing the chosen text to
 * ParseProxyUrl. The exceptions follow different rules: a bypass list takes wildcards, a no_proxy
 * list takes domain suffixes. No state is kept between calls.
 */
#include "platform/inet/proxy_config.h"

#include <charconv>
#include <cstdlib>
#include <vector>

#include "platform/inet/inet.h"

namespace vantrel::inet {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

// Runs of separators yield no empty parts. The parts are views into text, so they must not outlive
// it.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(separators, pos);
    if (end == std::string_view::npos) end = text.size();
    if (end > pos) parts.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

std::string_view StripBrackets(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

// '*' matches any run of characters, case-insensitively.
bool GlobMatches(std::string_view pattern, std::string_view text) {
  // On a mismatch only the latest '*' is retried, taking one more character each time. With "*ab"
  // against "aab", the first 'a' matches, 'b' fails on the second 'a', so the star swallows one
  // character and "ab" then matches the rest.
  std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && Lower(pattern[p]) == Lower(text[t])) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so FirstEnv moves on to the next name.
  return (value && *value) ? value : nullptr;
}

const char* FirstEnv(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (const char* value = Env(name)) return value;
  return nullptr;
}

}  // namespace

std::optional<ProxyEndpoint> ParseProxyUrl(std::string_view text) {
  std::string_view rest = text;
  WORD port = 1080;  // libcurl's default for a proxy named without a port
  if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
    if (EqualsNoCase(rest.substr(0, scheme), "https")) port = 443;
    rest.remove_prefix(scheme + 3);
  }
  rest = rest.substr(0, rest.find('/'));
  if (auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  std::string_view host = rest;
  std::string_view portText;
  // An IPv6 address has colons of its own, so the port is looked for only after the closing
  // bracket.
  if (!rest.empty() && rest.front() == '[') {
    auto close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = rest.substr(1, close - 1);
    if (close + 1 < rest.size() && rest[close + 1] == ':') portText = rest.substr(close + 2);
  } else if (auto colon = rest.rfind(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    portText = rest.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  if (!portText.empty()) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // The port must be digits to the end and lie in 1 to 65535: "80x" stops short of the end and
    // is refused. A bare trailing colon never gets here and keeps the default.
    if (error != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 0xFFFF)
      return std::nullopt;
    port = static_cast<WORD>(value);
  }
  ProxyEndpoint endpoint;
  endpoint.url = std::string(text);
  endpoint.host = std::string(host);
  endpoint.port = port;
  return endpoint;
}

bool NoProxyMatches(std::string_view noProxyList, std::string_view host) {
  host = StripBrackets(host);
  for (std::string_view entry : Split(noProxyList, ", \t")) {
    if (entry == "*") return true;
    entry = StripBrackets(entry);
    // ".example.com" and "example.com" thus mean the same, and both cover the domain itself.
    if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
    if (entry.empty()) continue;
    if (EqualsNoCase(host, entry)) return true;
    if (host.size() > entry.size() && EndsWithNoCase(host, entry) && host[host.size() - entry.size() - 1] == '.')
      return true;
  }
  return false;
}

bool BypassListMatches(std::string_view bypassList, std::string_view host) {
  host = StripBrackets(host);
  for (std::string_view entry : Split(bypassList, ";, \t\r\n")) {
    if (EqualsNoCase(entry, "<local>")) {
      // The colon test keeps IPv6 addresses such as "::1", which have no dot either, from counting
      // as local names.
      if (host.find('.') == std::string_view::npos && host.find(':') == std::string_view::npos) return true;
      continue;
    }
    if (GlobMatches(entry, host)) return true;
  }
  return false;
}

// An "http=" entry wins wherever it stands: "a:8080 http=b:3128" gives "b:3128". Otherwise the
// first entry without '=' is used; entries for other schemes are skipped, and an empty result
// means a direct connection.
std::string PickHttpProxy(std::string_view proxyList) {
  std::string_view untyped;
  for (std::string_view entry : Split(proxyList, "; \t")) {
    auto equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (untyped.empty()) untyped = entry;
    } else if (EqualsNoCase(entry.substr(0, equals), "http")) {
      return std::string(entry.substr(equals + 1));
    }
  }
  return std::string(untyped);
}

std::optional<ProxyEndpoint> ChooseProxy(const ProxySettings& settings, std::string_view targetHost) {
  switch (settings.accessType) {
    case INTERNET_OPEN_TYPE_PROXY: {
      if (BypassListMatches(settings.bypassList, targetHost)) return std::nullopt;
      std::string picked = PickHttpProxy(settings.proxyList);
      if (picked.empty()) return std::nullopt;
      // The scheme is spelled out for libcurl, which gets this text as the proxy URL. It does not
      // change the port: without one in the entry, ParseProxyUrl still gives 1080.
      if (picked.find("://") == std::string::npos) picked = "http://" + picked;
      return ParseProxyUrl(picked);
    }
    case INTERNET_OPEN_TYPE_PRECONFIG: {
      const char* proxy = FirstEnv({"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"});
      if (!proxy) return std::nullopt;
      if (const char* noProxy = FirstEnv({"no_proxy", "NO_PROXY"}); noProxy && NoProxyMatches(noProxy, targetHost))
        return std::nullopt;
      return ParseProxyUrl(proxy);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace vantrel::inet
