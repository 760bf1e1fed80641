/*
 * Builds two complete HTML pages as strings: the headline list of one instrument, and the answer
 * to a chart or news request that has no data to show. Both fill a PageHead first, because the
 * page top is written from it, then append top, simulated notice, body and bottom to one string in
 * reading order. Names, titles, summaries and the query are escaped as the body takes them in.
 */
#include "quotesite/clock.h"
#include "quotesite/news.h"
#include "quotesite/pages.h"

namespace quotesite {

std::string RenderNewsPage(const PageContext& ctx, const Instrument& inst) {
  std::string out;
  PageHead head;
  head.title = inst.name + " (" + inst.symbol + ") news - " + std::string(kSiteName);
  head.description = "Simulated headlines about " + inst.name + ".";
  head.section = "news";
  head.search_value = inst.symbol;
  head.canonical = NewsUrl(inst.symbol);
  AppendPageTop(out, ctx, head, inst.symbol + " news");
  AppendSimulatedNotice(out);
  out += "<section class=\"qs-panel\">\n<h1>Company news: " + EscapeHtml(inst.name) + "</h1>\n";
  out += "<p>These headlines are simulated: they are written by the test site from its own price walk and "
         "are not real news.</p>\n<ul class=\"qs-headlines\">\n";
  // Asks for 15 items where the quote page shows 5. ctx.now sets the session the list ends at.
  for (const Headline& item : Headlines(ctx.market, inst, ctx.now, 15)) {
    out += "<li><strong>" + EscapeHtml(item.title) + "</strong><span class=\"qs-src\">" + EscapeHtml(item.source) +
           " &middot; " + FormatLongDate(item.day) + " " + item.time + "</span>\n<p>" + EscapeHtml(item.summary) +
           "</p></li>\n";
  }
  out += "</ul>\n<p><a href=\"" + QuoteUrl(inst.symbol) + "\">Quote</a> &middot; <a href=\"" + ChartUrl(inst.symbol) +
         "\">Chart</a></p>\n</section>\n";
  AppendPageBottom(out, ctx, "news");
  return out;
}

std::string RenderNoDataPage(const PageContext& ctx, std::string_view section, std::string_view query) {
  std::string out;
  PageHead head;
  head.title = "Symbol lookup - " + std::string(kSiteName);
  head.description = "Symbol lookup";
  head.section = std::string(section);
  // Cut to 120 bytes here and again in the body, so a long query cannot swell the page. A shorter
  // or empty query passes unchanged.
  head.search_value = std::string(query.substr(0, 120));
  // Not a quote page, so nothing reads labels here: the query may appear as text.
  AppendPageTop(out, ctx, head, "Symbol lookup");
  AppendSimulatedNotice(out);
  out += "<section class=\"qs-panel\">\n<h1>No data</h1>\n<p>There is no " + std::string(section) + " for &quot;" +
         EscapeHtml(query.substr(0, 120)) + "&quot;. Browse the <a href=\"/\">list of instruments</a>.</p>\n</section>\n";
  AppendPageBottom(out, ctx, section);
  return out;
}

}  // namespace quotesite
