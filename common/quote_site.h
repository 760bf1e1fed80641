// Where the quote site lives: one setting for every library of the system.
//
// The compiled default is a fictional host; the environment setting VANTREL_QUOTE_SITE, holding
// "host" or "host:port", points the system at another site (the local quote site, for the demo
// and the tests). It is read once, on first use, and never changes while the process runs.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

namespace vantrel {

inline constexpr const char* kDefaultQuoteSiteHost = "quotes.tarvane.example";
inline constexpr const char* kQuoteSiteEnvironment = "VANTREL_QUOTE_SITE";

struct QuoteSite {
  std::string host;
  WORD port = 80;
};

// Parses "host" or "host:port"; an empty text, an empty host or a port outside 1..65535 is
// refused.
bool ParseQuoteSite(const std::string& text, QuoteSite& site);

// The process's quote site.
const QuoteSite& GetQuoteSite();

// The site as a URL authority: its host, with ":port" unless it is the HTTP default.
std::string QuoteSiteAuthority(const QuoteSite& site);
// "http://" and the process's quote site's authority, without a path.
std::string QuoteSiteBaseUrl();

}  // namespace vantrel
