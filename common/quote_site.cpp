/*
 * Settles which host and port the system's URLs use. The first call to GetQuoteSite reads the
 * environment, has ParseQuoteSite check it and keeps the outcome; the two text helpers turn a site
 * into the front of a URL.
 */
#include "common/quote_site.h"

#include <cstdlib>

#include "platform/base/debugout.h"

namespace vantrel {

bool ParseQuoteSite(const std::string& text, QuoteSite& site) {
  // Without a colon this is npos, so substr takes the whole text as the host and the port stays
  // 80.
  const std::size_t colon = text.rfind(':');
  std::string host = text.substr(0, colon);
  WORD port = 80;
  if (colon != std::string::npos) {
    const std::string digits = text.substr(colon + 1);
    // The digit test refuses signs and blanks that strtoul would accept, and the length limit
    // keeps its result from overflowing: 99999 still reaches the range check.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, 10);
    if (value == 0 || value > 65535) return false;
    port = static_cast<WORD>(value);
  }
  if (host.empty() || host.find_first_of(" /?#@\t\r\n") != std::string::npos) return false;
  site.host = std::move(host);
  site.port = port;
  return true;
}

const QuoteSite& GetQuoteSite() {
  static const QuoteSite site = [] {
    QuoteSite chosen{kDefaultQuoteSiteHost, 80};
    // An empty setting counts as unset and gives the default without a debug message.
    if (const char* text = std::getenv(kQuoteSiteEnvironment); text != nullptr && *text != '\0') {
      if (!ParseQuoteSite(text, chosen)) {
        chosen = QuoteSite{kDefaultQuoteSiteHost, 80};
        OutputDebugStringA((std::string(kQuoteSiteEnvironment) + " is not host or host:port; using the default\n").c_str());
      }
    }
    return chosen;
  }();
  return site;
}

std::string QuoteSiteAuthority(const QuoteSite& site) {
  std::string authority = site.host;
  if (site.port != 80) authority += ":" + std::to_string(site.port);
  return authority;
}

std::string QuoteSiteBaseUrl() { return "http://" + QuoteSiteAuthority(GetQuoteSite()); }

}  // namespace vantrel
