/*
 * Renders the chart page of one instrument as a single HTML string. The parts are appended in
 * document order: the page top, the notice, a panel with the closing history, then the bottom. The
 * history is taken at the context's time, and an instrument without any gets a sentence in place
 * of the chart.
 */
#include "quotesite/clock.h"
#include "quotesite/pages.h"
#include "quotesite/svg_chart.h"

namespace quotesite {

std::string RenderChartPage(const PageContext& ctx, const Instrument& inst) {
  std::string out;
  PageHead head;
  head.title = inst.name + " (" + inst.symbol + ") chart - " + std::string(kSiteName);
  head.description = "Simulated one-year chart of " + inst.name + ".";
  head.section = "chart";
  head.search_value = inst.symbol;
  head.canonical = ChartUrl(inst.symbol);
  AppendPageTop(out, ctx, head, inst.symbol + " chart");
  AppendSimulatedNotice(out);
  out += "<section class=\"qs-panel\">\n<h1>" + EscapeHtml(inst.name) + " <small>" + EscapeHtml(inst.symbol) +
         "</small></h1>\n";
  // Fewer than 252 points may come back, so the text below states the number received.
  std::vector<HistoryPoint> points = ctx.market.History(inst, ctx.now, 252);
  if (points.empty()) {
    out += "<p>This instrument has not traded yet, so there is no history to chart.</p>\n";
  } else {
    // front and back are valid only because the empty case was handled above; the first point is
    // taken as the oldest.
    out += "<p>Closing levels of the last " + std::to_string(points.size()) + " sessions, " +
           FormatLongDate(points.front().day) + " to " + FormatLongDate(points.back().day) + ", in " +
           std::string(inst.exchange->currency) + ".</p>\n";
    out += RenderSvgChart(points, {960, 380, true}, inst.decimals,
                          "Simulated one-year chart of " + inst.name);
  }
  out += "<p><a href=\"" + QuoteUrl(inst.symbol) + "\">Quote</a> &middot; <a href=\"" + NewsUrl(inst.symbol) +
         "\">News</a></p>\n</section>\n";
  AppendPageBottom(out, ctx, "chart");
  return out;
}

}  // namespace quotesite
