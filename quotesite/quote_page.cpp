/*
 * Writes the quote page of one instrument, in a stock or an index layout, and the page shown when
 * there is no quote. RenderQuotePage appends everything to one string: page top, quote head, the
 * values of the layout, links, side panels, and on request a trade log that fills the page up to a
 * size. The order matters to the scraper, which searches for labels in sequence, so the quote's
 * values stand before the headlines and the peer table with their own numbers. Values that are
 * absent are printed as "N.A." by one helper.
 */
#include "quotesite/quote_page.h"

#include <cmath>
#include <cstdio>

#include "quotesite/clock.h"
#include "quotesite/hash.h"
#include "quotesite/news.h"
#include "quotesite/svg_chart.h"

namespace quotesite {

namespace {

// Counted in bytes, before escaping and without the dots added to a longer query: 200 bytes are
// echoed as 123.
constexpr std::size_t kMaxEchoedQuery = 120;

// Only an absent value becomes "N.A."; a present but empty string would print as nothing and leave
// the label without a value.
std::string Value(const std::optional<std::string>& text) { return text.value_or("N.A."); }

// One label and its value with nothing between them but markup, so "N.A." directly follows the
// label once tags are gone. The trailing line end keeps a value apart from whatever follows.
void AppendRow(std::string& out, std::string_view label, const std::optional<std::string>& value,
               std::string_view value_class = {}) {
  // Label and value go in as they are, without escaping, so callers pass fixed labels and
  // formatted quote text here, not names or client input.
  out += "<tr><th scope=\"row\">";
  out += label;
  out += "</th><td";
  if (!value_class.empty()) {
    out += " class=\"";
    out += value_class;
    out += "\"";
  }
  out += ">" + Value(value) + "</td></tr>\n";
}

// The scraper reads "N.A." only right after a label, so the words "high" and "low" that tell the
// two 52-week rows apart come from the style sheet instead of the page text.
void AppendRangeRows(std::string& out, const QuoteText& t) {
  out += "<tr><th scope=\"row\" class=\"qs-range-hi\">52-Week</th><td>" + Value(t.high_52wk) + "</td></tr>\n";
  out += "<tr><th scope=\"row\" class=\"qs-range-lo\">52-Week</th><td>" + Value(t.low_52wk) + "</td></tr>\n";
}

// The headline counterpart of AppendRow, made of spans instead of a table row. The line end after
// the label is only white space, so the value is still the next text once tags are gone.
// `value_class` is added to the base class "qs-value", and `id` is written only when given.
void AppendCell(std::string& out, std::string_view label, const std::optional<std::string>& value,
                std::string_view value_class, std::string_view id = {}) {
  out += "<div class=\"qs-cell\"><span class=\"qs-label\">";
  out += label;
  out += "</span>\n<span class=\"qs-value ";
  out += value_class;
  out += "\"";
  if (!id.empty()) {
    out += " id=\"";
    out += id;
    out += "\"";
  }
  out += ">" + Value(value) + "</span>\n</div>\n";
}

// The symbol alone on its line and the long name on a line of its own: the scraper takes the
// name from the first non-blank line after "SYMBOL\n".
void AppendQuoteHead(std::string& out, const Instrument& inst, const Quote& q) {
  // The section opened below stays open when this function returns; RenderQuotePage closes it
  // after the values and the links.
  const Exchange& ex = *inst.exchange;
  out += "<!-- quote header -->\n";
  out += "<section class=\"qs-quote\" id=\"qs-quote\" data-ticker=\"" + EscapeHtml(inst.symbol) + "\" data-market=\"" +
         std::string(ex.key) + "\">\n";
  out += "<div class=\"qs-quote-head\">\n<h1 class=\"qs-symbol\">\n" + EscapeHtml(inst.symbol) + "\n</h1>\n";
  out += "<h2 class=\"qs-longname\">\n" + EscapeHtml(inst.name) + "\n</h2>\n";
  out += "<p class=\"qs-meta\">" + std::string(ex.name) + " &middot; " + EscapeHtml(inst.sector) +
         " &middot; Currency " + std::string(ex.currency) + "</p>\n";
  out += "<p class=\"qs-asof\">As of " + FormatClockUtc(q.as_of) + ", " + FormatLongDate(q.session_day);
  // The delay note is for stocks only; an index shows just its time and session day.
  if (inst.kind == Kind::kStock) out += " &middot; quotes delayed by up to a minute";
  out += "</p>\n</div>\n";
}

// Between the last headline value and the first table label there is only text without
// digits: the session state.
void AppendStatus(std::string& out, const Quote& q) {
  // "Not yet traded" wins over the live flag, so an untraded quote reads that way even while its
  // market is open. The qs-live class below looks at the flag alone.
  std::string_view state = !q.traded ? "Not yet traded" : q.live ? "Market in session" : "Market closed";
  out += "<p class=\"qs-status";
  if (q.live) out += " qs-live";
  out += "\"><span class=\"qs-dot\"></span>";
  out += state;
  out += "</p>\n";
}

// Company figures made up from the hash `h`. Each figure mixes in its own small number, so they
// differ from one another yet stay the same on every reload. Market cap and earnings also follow
// the last price.
void AppendKeyStats(std::string& out, const Instrument& inst, const Quote& q, std::uint64_t h) {
  const int dec = inst.decimals;
  out += "<tr><th scope=\"row\">Previous Close</th><td>" + Value(q.prev_close) + "</td></tr>\n";
  // Market cap and earnings are computed from q.last, which needs a trade to mean anything, so an
  // untraded quote ends after Previous Close.
  if (!q.traded) return;
  // A draw of 0.5 gives 2e8 + 2e9, or 2.2 billion shares. At a last price of 50 the cap is 110
  // billion, shown in units of 1e9 as 110.00B, and the share count in units of 1e6 with an M.
  const double shares = 2e8 + 4e9 * Unit(Mix(h ^ 1));
  const double cap = shares * q.last;
  // Earnings are worked back from the price, so the P/E row comes out as 9 + 30 times the draw and
  // does not move with the price. With a draw of 0.5 and a last price of 48, earnings are 2.00 and
  // the ratio is 24.00.
  const double eps = q.last / (9 + 30 * Unit(Mix(h ^ 2)));
  const double yield = 4.5 * Unit(Mix(h ^ 3));
  out += "<tr><th scope=\"row\">Market Cap</th><td>" + FormatFixed(cap / 1e9, 2, true, false) + "B " +
         std::string(inst.exchange->currency) + "</td></tr>\n";
  out += "<tr><th scope=\"row\">Shares Outstanding</th><td>" + FormatFixed(shares / 1e6, 1, true, false) +
         "M</td></tr>\n";
  out += "<tr><th scope=\"row\">P/E Ratio</th><td>" + FormatFixed(q.last / eps, 2, false, false) + "</td></tr>\n";
  // An instrument quoted without decimals shows one decimal here, the others two.
  out += "<tr><th scope=\"row\">Earnings per Share</th><td>" + FormatFixed(eps, dec == 0 ? 1 : 2, true, false) +
         "</td></tr>\n";
  out += "<tr><th scope=\"row\">Dividend Yield</th><td>" + FormatFixed(yield, 2, false, false) + "%</td></tr>\n";
  out += "<tr><th scope=\"row\">Beta</th><td>" + FormatFixed(0.5 + Unit(Mix(h ^ 4)), 2, false, false) + "</td></tr>\n";
}

// The stock layout: price box, status line, then the snapshot and range tables side by side. The
// cells and rows follow the scraper's search order, so moving a row, or adding a label that
// repeats a later one, changes what it reads.
void AppendStockValues(std::string& out, const Instrument& inst, const Quote& q, std::uint64_t h) {
  const QuoteText& t = q.text;
  out += "<div class=\"qs-pricebox\">\n";
  AppendCell(out, "Price", t.price, "qs-big", "qs-last");
  AppendCell(out, "Change", t.change, SignClass(t.change));
  AppendCell(out, "% Change", t.pct_change, SignClass(t.pct_change));
  out += "</div>\n";
  AppendStatus(out, q);
  out += "<div class=\"qs-grid\">\n<div class=\"qs-col\">\n";
  out += "<table class=\"qs-table qs-snapshot\" id=\"qs-snapshot\">\n<caption class=\"qs-hidden\">Quote details</caption>\n<tbody>\n";
  AppendRow(out, "Bid", t.bid);
  AppendRow(out, "Ask", t.ask);
  AppendRow(out, "Open", t.open);
  AppendRow(out, "Volume", t.volume);
  AppendRow(out, "Day High", t.high);
  AppendRow(out, "Day Low", t.low);
  out += "</tbody>\n</table>\n</div>\n<div class=\"qs-col qs-last-col\">\n";
  out += "<table class=\"qs-table\" id=\"qs-range\">\n<tbody>\n";
  AppendRangeRows(out, t);
  AppendRow(out, "1-Yr Return", t.return_1yr, SignClass(t.return_1yr));
  // The made-up figures come after the quote's own values, so their digits cannot stand between a
  // quote label and its value.
  AppendKeyStats(out, inst, q, h);
  out += "</tbody>\n</table>\n</div>\n</div>\n";
}

// The index layout says "Value" instead of "Price", has no bid, ask or volume, and puts Open after
// the day's range instead of before it. Previous Close is written here because AppendKeyStats,
// which writes it for stocks, goes on to shares and earnings that an index does not have.
void AppendIndexValues(std::string& out, const Instrument& inst, const Quote& q) {
  const QuoteText& t = q.text;
  out += "<div class=\"qs-pricebox\">\n";
  AppendCell(out, "Value", t.price, "qs-big", "qs-last");
  AppendCell(out, "Change", t.change, SignClass(t.change));
  AppendCell(out, "% Change", t.pct_change, SignClass(t.pct_change));
  out += "</div>\n";
  AppendStatus(out, q);
  out += "<div class=\"qs-grid\">\n<div class=\"qs-col\">\n";
  out += "<table class=\"qs-table qs-snapshot\" id=\"qs-snapshot\">\n<tbody>\n";
  AppendRow(out, "Day High", t.high);
  AppendRow(out, "Day Low", t.low);
  AppendRow(out, "Open", t.open);
  out += "<tr><th scope=\"row\">Previous Close</th><td>" + Value(q.prev_close) + "</td></tr>\n";
  out += "</tbody>\n</table>\n</div>\n<div class=\"qs-col qs-last-col\">\n";
  out += "<table class=\"qs-table\" id=\"qs-range\">\n<tbody>\n";
  AppendRangeRows(out, t);
  AppendRow(out, "1-Yr Return", t.return_1yr, SignClass(t.return_1yr));
  out += "<tr><th scope=\"row\">Segment</th><td>" + EscapeHtml(inst.sector) + "</td></tr>\n";
  out += "</tbody>\n</table>\n</div>\n</div>\n";
}

void AppendChartPreview(std::string& out, const PageContext& ctx, const Instrument& inst) {
  out += "<div class=\"qs-panel\">\n<h3>Three months</h3>\n";
  // 63 points are three months of about 21 trading days, which is what the heading promises.
  std::vector<HistoryPoint> points = ctx.market.History(inst, ctx.now, 63);
  out += RenderSvgChart(points, {560, 160, false}, inst.decimals, inst.name + " over three months");
  out += "<p><a href=\"" + ChartUrl(inst.symbol) + "\">Interactive chart &raquo;</a></p>\n</div>\n";
}

void AppendProfile(std::string& out, const Instrument& inst) {
  out += "<div class=\"qs-panel\">\n<h3>Profile</h3>\n<p>";
  // The sector text has to read well in both sentences: as the kind of shares an index tracks and
  // as the trade of a company.
  if (inst.kind == Kind::kIndex) {
    out += "The " + EscapeHtml(inst.name) + " tracks " + EscapeHtml(inst.sector) + " shares listed on the " +
           std::string(inst.exchange->name) + ". It is weighted by free float and reviewed every quarter.";
  } else {
    out += EscapeHtml(inst.name) + " is a fictional " + EscapeHtml(inst.sector) + " company listed on the " +
           std::string(inst.exchange->name) + ". Its quotes are simulated for testing quote readers.";
  }
  out += "</p>\n</div>\n";
}

void AppendHeadlines(std::string& out, const PageContext& ctx, const Instrument& inst) {
  out += "<div class=\"qs-panel\">\n<h3>Latest headlines</h3>\n<ul class=\"qs-headlines\">\n";
  for (const Headline& item : Headlines(ctx.market, inst, ctx.now, 5)) {
    // Each title links to the instrument's news page, because a headline has no page of its own.
    out += "<li><a href=\"" + NewsUrl(inst.symbol) + "\">" + EscapeHtml(item.title) + "</a><span class=\"qs-src\">" +
           EscapeHtml(item.source) + " &middot; " + FormatLongDate(item.day) + " " + item.time + "</span></li>\n";
  }
  out += "</ul>\n<p><a href=\"" + NewsUrl(inst.symbol) + "\">More news &raquo;</a></p>\n</div>\n";
}

// Other instruments of the same market; for an index these stand in for its members.
void AppendPeers(std::string& out, const PageContext& ctx, const Instrument& inst) {
  out += "<div class=\"qs-panel\">\n<h3>" + std::string(inst.kind == Kind::kIndex ? "Members" : "Peers") + "</h3>\n";
  out += "<table class=\"qs-table\">\n<thead><tr><th>Symbol</th><th>Name</th><th>Last</th><th>Chg</th><th>Chg %</th>"
         "</tr></thead>\n<tbody>\n";
  int shown = 0;
  for (const Instrument& other : ctx.market.instruments()) {
    // Tested before the filter, so no quote is computed once six rows are written. A market with
    // fewer other stocks gives a shorter table.
    if (shown == 6) break;
    // Exchanges are compared by pointer, which relies on all instruments of one market pointing to
    // the same Exchange object. Indexes and the instrument itself are left out.
    if (other.exchange != inst.exchange || other.kind != Kind::kStock || other.symbol == inst.symbol) continue;
    // Peers are quoted at the page's own time, so their rows agree with the main quote.
    Quote oq = ctx.market.QuoteAt(other, ctx.now);
    out += "<tr><td class=\"qs-name\"><a href=\"" + QuoteUrl(other.symbol) + "\">" + EscapeHtml(other.symbol) +
           "</a></td><td class=\"qs-name\">" + EscapeHtml(other.name) + "</td><td>" + Value(oq.text.price) +
           "</td><td class=\"" + std::string(SignClass(oq.text.change)) + "\">" + Value(oq.text.change) +
           "</td><td class=\"" + std::string(SignClass(oq.text.pct_change)) + "\">" + Value(oq.text.pct_change) +
           "</td></tr>\n";
    ++shown;
  }
  out += "</tbody>\n</table>\n</div>\n";
}

// Machine-readable name, symbol and time, without prices. It is written after all the visible
// panels, so the digits of its date come later than the values the scraper looks for.
void AppendStructuredData(std::string& out, const Instrument& inst, const Quote& q) {
  out += "<script type=\"application/ld+json\">\n{\"@context\": \"https://schema.org\", \"@type\": \"WebPage\", "
         "\"name\": \"" + EscapeHtml(inst.name) + " quote\", \"about\": {\"@type\": \"Thing\", \"identifier\": \"" +
         EscapeHtml(inst.symbol) + "\"}, \"dateModified\": \"" + FormatIsoUtc(q.as_of) + "\"}\n</script>\n";
}

// Time and sales, newest first: plausible filler that makes a page megabytes long.
void AppendTradeLog(std::string& out, const Instrument& inst, const Quote& q, std::size_t target) {
  out += "<div class=\"qs-panel\">\n<h3>Time and sales</h3>\n<table class=\"qs-table\">\n<thead><tr><th>Time</th>"
         "<th>Last</th><th>Size</th></tr></thead>\n<tbody>\n";
  // Symbol and quote time seed the rows, so the same quote gives the same log again and a later
  // one gives another.
  const std::uint64_t key = Mix(HashText(inst.symbol) ^ static_cast<std::uint64_t>(q.as_of));
  const int dec = inst.decimals;
  std::int64_t t = q.as_of;
  // Without a trade there is no last price to walk from, so the log starts at the instrument's
  // base price.
  double price = q.traded ? q.last : inst.base_price;
  // `target` is the length of the whole page so far, not of the log. A page already that long gets
  // no rows, and the finished page ends somewhat above the target, because the last row is
  // completed and the closing markup follows.
  for (std::uint64_t i = 0; out.size() < target; ++i) {
    std::uint64_t h = Mix(key + i);
    // Goes back 0, 1 or 2 seconds per row, so neighbouring rows may share a time but never run
    // forward.
    t -= static_cast<std::int64_t>(h % 3);
    // A draw of 0.75 multiplies the price by 1.0001 and one of 0.25 by 0.9999, so the walk moves
    // in very small steps.
    price *= 1 + (Unit(h) - 0.5) * 0.0004;
    // Seconds since midnight of the day `t` is in now, which keeps the clock right when the log
    // runs back past midnight. 51330 prints as 14:15:30.
    std::int64_t s = t - DayOf(t) * kSecondsPerDay;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    // Sizes are whole hundreds from 100 to 4000: a remainder of 7 gives 800.
    out += "<tr><td>" + std::string(clock) + "</td><td>" + FormatFixed(price, dec, true, false) + "</td><td>" +
           std::to_string(100 * (1 + (h >> 20) % 40)) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</div>\n";
}

std::string PageTitle(const Instrument& inst) {
  return inst.name + " (" + inst.symbol + ") " + (inst.kind == Kind::kIndex ? "index level" : "stock quote") + " - " +
         std::string(kSiteName);
}

}  // namespace

std::string RenderQuotePage(const PageContext& ctx, const Instrument& inst, const Quote& quote,
                            const QuotePageExtras& extras) {
  std::string out;
  // A padded page reserves its target plus 64 KiB for the last row and the page end, so megabytes
  // of rows do not keep reallocating the string. Other pages start with 48 KiB. Both are only
  // estimates, and a longer page still grows.
  out.reserve(extras.pad_to_bytes > 0 ? extras.pad_to_bytes + 65536 : 49152);
  PageHead head;
  head.title = PageTitle(inst);
  head.description = "Simulated quote, chart and headlines for " + inst.name + " (" + inst.symbol + ").";
  head.section = "quote";
  head.search_value = inst.symbol;
  head.canonical = QuoteUrl(inst.symbol);
  AppendPageTop(out, ctx, head, inst.symbol + " quote");
  AppendQuoteHead(out, inst, quote);
  // The market's seed is part of the hash, so another --seed changes the company figures along
  // with the prices.
  const std::uint64_t h = Mix(HashText(inst.symbol) ^ ctx.market.seed());
  if (inst.kind == Kind::kIndex) {
    AppendIndexValues(out, inst, quote);
  } else {
    AppendStockValues(out, inst, quote, h);
  }
  out += "<p class=\"qs-links\"><a href=\"" + ChartUrl(inst.symbol) + "\">Chart</a> &middot; <a href=\"" +
         NewsUrl(inst.symbol) + "\">News</a> &middot; <a href=\"/\">All instruments</a></p>\n";
  // Closes the section that AppendQuoteHead opened.
  out += "</section>\n";
  out += "<!-- below the quote: chart, profile, headlines, peers -->\n";
  out += "<div class=\"qs-grid\">\n<div class=\"qs-col\">\n";
  AppendChartPreview(out, ctx, inst);
  AppendProfile(out, inst);
  out += "</div>\n<div class=\"qs-col qs-last-col\">\n";
  AppendHeadlines(out, ctx, inst);
  AppendPeers(out, ctx, inst);
  out += "</div>\n</div>\n";
  // The log comes after every panel, so padding changes the length of the page and leaves the
  // quote where it was. Zero means no log.
  if (extras.pad_to_bytes > 0) AppendTradeLog(out, inst, quote, extras.pad_to_bytes);
  AppendStructuredData(out, inst, quote);
  AppendPageBottom(out, ctx, "quote");
  return out;
}

std::string RenderNoQuotePage(const PageContext& ctx, std::string_view query) {
  std::string echoed(query.substr(0, kMaxEchoedQuery));
  // Tests the length of the query itself, since the copy has already been cut and cannot show that
  // something is missing.
  if (query.size() > kMaxEchoedQuery) echoed += "...";
  std::string out;
  PageHead head;
  head.title = "Symbol lookup - " + std::string(kSiteName);
  head.description = "Symbol lookup";
  head.section = "lookup";
  head.search_value = echoed;
  AppendPageTop(out, ctx, head, "Symbol lookup");
  out += "<section class=\"qs-quote\">\n<h1>No quote found</h1>\n";
  // The query is shown only in the search box above: as page text it could spell a label
  // ("Price", "High") and hand the scraper a value on a page that has none.
  if (query.empty()) {
    out += "<p>Enter a symbol such as NRVL:US in the box above to see its quote.</p>\n";
  } else {
    out += "<p>There is no quote for the symbol in the box above. Check the symbol and its market code, for "
           "example NRVL:US or KORB:LN, or browse the <a href=\"/\">list of instruments</a>.</p>\n";
  }
  out += "</section>\n";
  AppendPageBottom(out, ctx, "lookup");
  return out;
}

}  // namespace quotesite
