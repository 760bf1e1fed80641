// Pieces every page shares: escaping, links and the site chrome (head, masthead, index strip,
// footer). The quote pages are read by a scraper that deletes tags and searches the text for
// fixed labels, so the chrome follows three rules: its text names none of the labels (Price,
// Value, Change, Bid, Ask, Open, Volume, High, Low, 52-Week, 1-Yr Return), no inline script or
// style contains an angle bracket, and no attribute value contains ">". All output is ASCII.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quotesite/market.h"

namespace quotesite {

constexpr std::string_view kSiteName = "Quotesite Markets";

struct PageContext {
  const Market& market;
  std::int64_t now;
};

// Escapes markup characters; control characters and bytes outside ASCII become U+FFFD, so
// whatever a client sends comes back as inert, valid text.
std::string EscapeHtml(std::string_view text);
std::string UrlEncode(std::string_view text);

std::string QuoteUrl(std::string_view symbol);
std::string ChartUrl(std::string_view symbol);
std::string NewsUrl(std::string_view symbol);

struct PageHead {
  std::string title;
  std::string description;
  std::string section;       // for the page script and the body class
  std::string search_value;  // pre-filled into the symbol box
  std::string canonical;     // URL of this page, or empty
};

// From <!DOCTYPE> through the masthead, menu, index strip and breadcrumb trail, leaving the
// main column open. `crumb` is the last breadcrumb entry (escaped here).
void AppendPageTop(std::string& out, const PageContext& ctx, const PageHead& head, std::string_view crumb);

// Closes the main column and adds the footer and the closing scripts.
void AppendPageBottom(std::string& out, const PageContext& ctx, std::string_view section);

// A banner saying that the data is generated, for the pages that people read.
void AppendSimulatedNotice(std::string& out);

// "qs-up", "qs-down" or "qs-flat" for a signed value text.
std::string_view SignClass(const std::optional<std::string>& text);

}  // namespace quotesite
