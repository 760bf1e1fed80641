/*
 * Builds an HTML page in one growing string: a fixed head and navigation, teasers, the quote block
 * with its table, more teasers and a footer. The index flag picks the symbol, name and rows, while
 * the size only governs how many teasers go in. The result depends on these two arguments alone,
 * so benchmark runs with equal arguments work on identical pages.
 */
#include "bench/quote_page_gen.h"

#include <cstdio>

namespace vantrel::bench {

namespace {

// Label and value go in as they are, without escaping, so they must already be valid HTML text.
void Row(std::string& page, const char* label, const char* value) {
  page += "<tr class=\"data-row\"><td class=\"label\" data-k=\"q\">";
  page += label;
  page += "</td><td class=\"value\" style=\"text-align:right\">";
  page += value;
  page += "</td></tr>\n";
}

// Filler of the kind that surrounds the quote: story teasers with links, numbers, dates and
// entities, but none of the labels.
void Filler(std::string& page, int n) {
  char buffer[512];
  // The number varies the id, link and text of each teaser; the minute wraps at 60, so teaser 75
  // shows 09:15. The text with its numbers filled in stays well below the 512 bytes, so nothing is
  // cut off.
  std::snprintf(buffer, sizeof buffer,
                "<div class=\"teaser\" id=\"t%d\"><a href=\"/apps/news?pid=conews&amp;tkr=N%d:US\" "
                "onclick=\"track(%d, 'teaser')\">Markets wrap: shares mixed as bonds rally &amp; the "
                "dollar eases, %d traders say</a><span class=\"ts\">12/18/2026 09:%02d ET</span>"
                "<!-- teaser %d --></div>\n",
                n, n, n, n, n % 60, n);
  page += buffer;
}

}  // namespace

// targetBytes is a lower bound: filler is added in whole teasers and the footer comes after the
// last size check. With a target of 0 the page is just head, quote block and footer.
std::string MakeQuotePage(bool index, std::size_t targetBytes) {
  const char* symbol = index ? "NVC500:IND" : "NRVL:US";
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"windows-1252\">"
      "<title>Quote - market data</title><link rel=\"stylesheet\" href=\"/css/site.css\">"
      "<script type=\"text/javascript\">var cfg = {region: 'us', ads: true, slot: 7};"
      "function track(id, kind) { return id + kind; }</script></head>\n<body>"
      "<nav class=\"top\"><ul><li><a href=\"/\">Home</a></li><li><a href=\"/news\">News</a></li>"
      "<li><a href=\"/markets\">Markets</a></li><li><a href=\"/tools\">Tools</a></li></ul></nav>\n";
  // The first half of the filler is counted from here, so even a small target puts some teasers
  // before the quote. The second loop counts the whole page and adds nothing if the quote block
  // has already passed the target.
  const std::size_t headerSize = page.size();
  // Half of the filler stands before the quote block, half after it.
  int n = 0;
  while (page.size() < headerSize + targetBytes / 2) Filler(page, n++);
  page += "<div id=\"quote\"><h2>";
  page += symbol;
  page += "</h2>\n\n<h1 class=\"name\">";
  page += index ? "Northvale Composite 500 Index" : "Northvale Technologies Inc";
  page += "</h1>\n<table class=\"snap\">\n";
  if (index) {
    Row(page, "Value", "4,512.30");
    Row(page, "Change", "-12.10");
    Row(page, "% Change", "-0.27%");
    Row(page, "High", "4,530.00");
    Row(page, "Low", "4,490.50");
    Row(page, "Open", "4,520.25");
  } else {
    // The figures agree with each other: 101.25 less the change of 1.50 gives 99.75, of which 1.50
    // is about 1.50%.
    Row(page, "Price", "101.25");
    Row(page, "Change", "+1.50");
    Row(page, "% Change", "+1.50%");
    Row(page, "Bid", "101.20");
    Row(page, "Ask", "101.30");
    Row(page, "Open", "99.75");
    Row(page, "Volume", "1,234,567");
    Row(page, "High", "102.00");
    Row(page, "Low", "99.50");
    // The same label stands twice, high before low, so only the order tells the two values apart.
    Row(page, "52-Week", "140.10");
    Row(page, "52-Week", "80.05");
    Row(page, "1-Yr Return", "12.50%");
  }
  page += "</table></div>\n";
  while (page.size() < targetBytes) Filler(page, n++);
  page += "<footer>Quotes delayed at least 15 minutes.</footer></body></html>\n";
  return page;
}

}  // namespace vantrel::bench
