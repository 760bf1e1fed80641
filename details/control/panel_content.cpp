/*
 * Turns the stored quote into what the panel displays, without touching a window. Labels borrow
 * their text from the values, while links own theirs, because their URLs are assembled here from
 * the quote site's base, a fixed path and the encoded symbol.
 */
#include "details/control/panel_content.h"

#include "common/query_value.h"
#include "common/quote_site.h"
#include "details/res/resource_ids.h"

namespace vantrel::details {

namespace {

// Only the symbol is encoded; pathAndQuery goes in as written and must end where the value starts.
// The symbol "A&B" after "ticker1=" gives "ticker1=A%26B".
std::string SiteUrl(std::string_view pathAndQuery, std::string_view symbol) {
  std::string url = QuoteSiteBaseUrl();
  url += pathAndQuery;
  AppendQueryValue(url, symbol);
  return url;
}

}  // namespace

std::array<PanelLabel, 8> PanelLabels(const TessalyValues& values) {
  const bool index = values.IsIndex();
  // Returns a view, so it must be given text that outlives the call, as the references into values
  // do; a temporary string would leave the label dangling.
  const auto unlessIndex = [&](std::string_view text) { return index ? kNotAvailable : text; };
  return {{{IDC_CURPRICE, values.Text(TextField::CurPrice)},
           {IDC_PRICECHG, values.Text(TextField::PriceChg)},
           {IDC_VOLUME, unlessIndex(values.Text(TextField::Volume))},
           {IDC_OPENPRICE, values.Text(TextField::OpenPrice)},
           {IDC_BIDPRICE, unlessIndex(values.Text(TextField::BidPrice))},
           {IDC_ASKPRICE, unlessIndex(values.Text(TextField::AskPrice))},
           {IDC_DAYRANGE, values.DayRange()},
           {IDC_WK52RANGE, unlessIndex(values.Wk52Range())}}};
}

std::array<PanelLink, 2> PanelLinks(const TessalyValues& values) {
  const std::string& symbol = values.Text(TextField::Symbol);
  return {{{IDC_CHART_LINK, "Chart Builder for " + symbol, SiteUrl("/apps/cbuilder?ticker1=", symbol)},
           {IDC_NEWS_LINK, "Recent news for " + symbol, SiteUrl("/apps/news?pid=conews&tkr=", symbol)}}};
}

// Follows the flag alone, not any sign in the change text, so arrow and colour agree.
UINT ArrowResourceId(const TessalyValues& values) { return values.PriceUp() ? IDR_ARROW_UP : IDR_ARROW_DOWN; }

COLORREF PriceChangeColour(const TessalyValues& values) {
  return values.PriceUp() ? kPriceUpColour : kPriceDownColour;
}

}  // namespace vantrel::details
