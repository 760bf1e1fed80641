/*
 * Builds the HTML around each page's own content by appending to one string that the caller owns.
 * AppendPageTop leaves a div and the main element open, the caller adds its content, and
 * AppendPageBottom closes both, so the two belong together and in that order. Both read the time
 * and the market from the same PageContext, which keeps the strip, the page script and the footer
 * in agreement. Instrument names pass through EscapeHtml and symbols in links through UrlEncode,
 * while the fixed word lists are appended as they stand.
 */
#include "quotesite/html.h"

#include <array>

#include "quotesite/clock.h"

namespace quotesite {

namespace {

// No angle brackets in here: the scraper would take one for the start or end of a tag.
constexpr std::string_view kStyleSheet = R"css(
html, body { margin: 0; padding: 0; }
body { font: 14px/1.45 "Helvetica Neue", Arial, sans-serif; color: #1d2430; background: #eef1f5; }
a { color: #0b5cad; text-decoration: none; }
a:hover, a:focus { text-decoration: underline; }
.qs-masthead { background: #10253f; color: #fff; padding: 0 24px; }
.qs-masthead .qs-brand { display: inline-block; font-size: 22px; font-weight: 700; color: #fff; padding: 14px 0; letter-spacing: 0.02em; }
.qs-masthead .qs-brand em { font-style: normal; color: #7fc4ff; }
.qs-search { float: right; margin: 12px 0; }
.qs-search input[type=text] { width: 240px; padding: 6px 8px; border: 1px solid #5b7390; border-radius: 3px 0 0 3px; font-size: 14px; }
.qs-search button { padding: 6px 12px; border: 0; border-radius: 0 3px 3px 0; background: #f2a900; color: #10253f; font-weight: 700; cursor: pointer; }
.qs-menu { list-style: none; margin: 0; padding: 0; border-top: 1px solid #23405f; }
.qs-menu li { display: inline-block; position: relative; }
.qs-menu a { display: block; color: #dce7f3; padding: 9px 14px; font-size: 13px; text-transform: uppercase; letter-spacing: 0.04em; }
.qs-menu a:hover { background: #1b3a5c; color: #fff; text-decoration: none; }
.qs-sub { display: none; position: absolute; left: 0; top: 100%; z-index: 20; min-width: 260px; margin: 0; padding: 6px 0; list-style: none; background: #fff; box-shadow: 0 4px 14px rgba(0, 0, 0, 0.18); }
.qs-menu li:hover .qs-sub { display: block; }
.qs-sub li { display: block; }
.qs-mega-panel { width: 920px; padding: 12px; }
.qs-menu li:hover .qs-mega-panel { display: flex; flex-wrap: wrap; }
.qs-mega-col { width: 180px; margin: 0 4px 10px 0; }
.qs-mega-col ul { list-style: none; margin: 0; padding: 0; }
.qs-mega-head { font-weight: 700; color: #10253f; }
.qs-cookie { position: fixed; left: 0; right: 0; bottom: 0; z-index: 50; background: #1d2430; color: #fff; padding: 12px 24px; font-size: 13px; }
.qs-cookie button { margin-left: 12px; padding: 4px 12px; border: 0; border-radius: 3px; background: #f2a900; color: #10253f; cursor: pointer; }
.qs-cookie.qs-dismissed, .qs-modal[hidden] { display: none; }
.qs-modal { position: fixed; top: 20%; left: 50%; width: 360px; margin-left: -180px; z-index: 60; background: #fff; border-radius: 6px; box-shadow: 0 8px 30px rgba(0, 0, 0, 0.3); padding: 20px; }
.qs-modal label { display: block; margin: 8px 0 2px; font-size: 12px; color: #5d6b7c; }
.qs-modal input { width: 100%; box-sizing: border-box; padding: 6px; }
.qs-footer-cols { display: flex; flex-wrap: wrap; margin-bottom: 16px; }
.qs-footer-cols div { width: 220px; }
.qs-footer-cols h4 { color: #fff; margin: 0 0 6px; font-size: 13px; }
.qs-footer-cols li { display: block; margin: 0 0 4px; }
.qs-sub a { color: #1d2430; text-transform: none; letter-spacing: 0; font-size: 13px; padding: 5px 16px; }
.qs-sub a:hover { background: #eef4fb; color: #0b5cad; }
.qs-strip { background: #fff; border-bottom: 1px solid #d5dce5; overflow: hidden; white-space: nowrap; }
.qs-strip ul { list-style: none; margin: 0; padding: 6px 24px; }
.qs-strip li { display: inline-block; margin-right: 28px; font-size: 12px; }
.qs-strip .qs-num { font-weight: 700; margin: 0 4px; }
.qs-wrap { max-width: 1180px; margin: 0 auto; padding: 12px 24px 32px; }
.qs-crumbs { list-style: none; margin: 4px 0 12px; padding: 0; font-size: 12px; color: #5d6b7c; }
.qs-crumbs li { display: inline; }
.qs-main { display: block; }
.qs-hidden { position: absolute; left: -9999px; }
.qs-range-hi::after { content: " high"; }
.qs-range-lo::after { content: " low"; }
.qs-notice { background: #fff7df; border: 1px solid #f0d58a; color: #5b4500; padding: 8px 12px; margin: 0 0 14px; border-radius: 3px; }
.qs-quote { background: #fff; border: 1px solid #d5dce5; border-radius: 4px; padding: 18px 22px; margin-bottom: 16px; }
.qs-quote-head h1 { display: inline-block; margin: 0 12px 0 0; font-size: 26px; }
.qs-quote-head h2 { display: inline-block; margin: 0; font-size: 18px; font-weight: 400; color: #3b4a5c; }
.qs-meta, .qs-asof { margin: 6px 0 0; font-size: 12px; color: #5d6b7c; }
.qs-pricebox { margin: 16px 0 10px; }
.qs-cell { display: inline-block; vertical-align: bottom; margin-right: 28px; }
.qs-label { display: block; font-size: 11px; color: #5d6b7c; text-transform: uppercase; letter-spacing: 0.05em; }
.qs-value { font-size: 18px; font-weight: 700; }
.qs-big { font-size: 34px; }
.qs-ccy { font-size: 13px; color: #5d6b7c; margin-left: 4px; }
.qs-up { color: #0a7d32; }
.qs-down { color: #c0291b; }
.qs-flat { color: #5d6b7c; }
.qs-status { font-size: 12px; color: #5d6b7c; margin: 0 0 12px; }
.qs-status .qs-dot { display: inline-block; width: 8px; height: 8px; border-radius: 4px; background: #9aa6b2; margin-right: 6px; }
.qs-status.qs-live .qs-dot { background: #18a34a; }
.qs-grid { overflow: hidden; }
.qs-col { float: left; width: 49%; margin-right: 2%; }
.qs-col.qs-last-col { margin-right: 0; }
.qs-panel { background: #fff; border: 1px solid #d5dce5; border-radius: 4px; padding: 14px 18px; margin-bottom: 16px; }
.qs-panel h3 { margin: 0 0 10px; font-size: 15px; border-bottom: 2px solid #10253f; padding-bottom: 6px; }
.qs-table { width: 100%; border-collapse: collapse; font-size: 13px; }
.qs-table th, .qs-table td { padding: 6px 8px; border-bottom: 1px solid #e6ebf0; text-align: left; }
.qs-table td { text-align: right; font-variant-numeric: tabular-nums; }
.qs-table thead th { font-size: 11px; text-transform: uppercase; color: #5d6b7c; }
.qs-table tbody tr:hover { background: #f6f9fc; }
.qs-headlines { list-style: none; margin: 0; padding: 0; }
.qs-headlines li { padding: 8px 0; border-bottom: 1px solid #e6ebf0; }
.qs-headlines .qs-src { display: block; font-size: 11px; color: #5d6b7c; }
.qs-chart { width: 100%; height: auto; background: #fbfcfe; border: 1px solid #e6ebf0; }
.qs-chart .qs-line { fill: none; stroke: #0b5cad; stroke-width: 1.6; }
.qs-chart .qs-area { fill: rgba(11, 92, 173, 0.08); stroke: none; }
.qs-chart .qs-grid-line { stroke: #e1e7ee; stroke-width: 1; }
.qs-chart text { font-size: 11px; fill: #5d6b7c; }
.qs-directory h2 { font-size: 18px; margin: 18px 0 8px; }
.qs-table td.qs-links, .qs-table td.qs-name { text-align: left; }
.qs-footer { background: #10253f; color: #b7c6d8; padding: 24px; font-size: 12px; }
.qs-footer a { color: #dce7f3; }
.qs-footer ul { list-style: none; margin: 0 0 12px; padding: 0; }
.qs-footer li { display: inline-block; margin-right: 18px; }
.qs-footer p { max-width: 900px; margin: 6px 0; }
@media (max-width: 760px) {
  .qs-search { float: none; }
  .qs-col { float: none; width: auto; margin-right: 0; }
  .qs-menu li { display: block; }
}
)css";

// Used twice, in the Tools menu and in the footer column. The entries are appended without
// escaping, so they must stay plain ASCII without markup characters; "P&L", for example, would
// have to be written with an entity.
constexpr std::string_view kMenuTools[] = {"Symbol lookup", "Watchlists", "Screeners", "Alerts", "Calendars",
                                           "Currency converter", "Portfolio tracker", "Mobile apps"};
// Shared by the Sectors menu and the footer in the same unescaped way, so an edit here changes
// both places on every page.
constexpr std::string_view kMenuSectors[] = {"Technology", "Financials", "Industrials", "Materials",
                                             "Health Care", "Energy", "Utilities", "Consumer Staples",
                                             "Consumer Discretionary", "Communication", "Real Estate"};
constexpr std::string_view kFooterLinks[] = {"About us", "Contact", "Terms of use", "Privacy",
                                             "Cookie settings", "Accessibility", "Site map", "Data sources",
                                             "Advertise", "Careers", "Developers", "Help centre"};
// The order here is the order on screen. Each entry is looked up in the market when a page is
// built, and one that the market does not know is left out of the strip.
constexpr std::string_view kStripSymbols[] = {"NVC500:IND", "ATLT:IND", "LUMX:IND", "RHNX:IND", "THMX:IND",
                                              "SKRX:IND", "HBRX:IND"};

// Written as a character reference rather than as the UTF-8 bytes of U+FFFD, which keeps the
// output pure ASCII.
void AppendHexReplacement(std::string& out) { out += "&#xFFFD;"; }

// The data-track attributes on the top-level links are picked up by the script in
// AppendPageBottom, which logs a click under that name. Symbols appear only inside the link
// addresses; the visible text is always a name.
void AppendMenu(std::string& out) {
  out += "<nav class=\"qs-nav\" aria-label=\"Main menu\">\n<ul class=\"qs-menu\">\n";
  out += "<li><a href=\"/\" data-track=\"menu-home\">Home</a></li>\n";
  // The markets entry opens a mega menu with every listed share by name (names only: a symbol
  // here could end a line before the quote header does).
  out += "<li class=\"qs-has-sub qs-mega\"><a href=\"/#markets\" data-track=\"menu-markets\">Markets</a>\n"
         "<div class=\"qs-sub qs-mega-panel\">\n";
  // The loop variable must stay a reference: instruments are matched to their exchange by address
  // below, and the address of a copy would match none of them, leaving each column empty.
  for (const Exchange& ex : Exchanges()) {
    out += "<div class=\"qs-mega-col\"><a class=\"qs-mega-head\" href=\"/#market-" + std::string(ex.key) + "\">" +
           std::string(ex.name) + "</a>\n<ul>\n";
    for (const Instrument& inst : BundledInstruments()) {
      // The whole instrument list is scanned once per exchange, so the shares in a column keep
      // their order from that list. Indices are skipped here and get their own menu; an exchange
      // without shares still gets a heading and an empty list.
      if (inst.exchange != &ex || inst.kind != Kind::kStock) continue;
      out += "<li><a href=\"" + QuoteUrl(inst.symbol) + "\" title=\"" + EscapeHtml(inst.name) + "\">" +
             EscapeHtml(inst.name) + "</a></li>\n";
    }
    out += "</ul>\n</div>\n";
  }
  out += "</div></li>\n";
  out += "<li class=\"qs-has-sub\"><a href=\"/#indices\" data-track=\"menu-indices\">Indices</a>\n<ul class=\"qs-sub\">\n";
  // Unlike the share columns, this list is not split by exchange: the indices of all markets
  // appear together, in list order.
  for (const Instrument& inst : BundledInstruments()) {
    if (inst.kind != Kind::kIndex) continue;
    out += "<li><a href=\"" + QuoteUrl(inst.symbol) + "\">" + EscapeHtml(inst.name) + "</a></li>\n";
  }
  out += "</ul></li>\n";
  out += "<li class=\"qs-has-sub\"><a href=\"/#sectors\" data-track=\"menu-sectors\">Sectors</a>\n<ul class=\"qs-sub\">\n";
  // The sector entries all lead to the same anchor on the home page; only their text differs. The
  // Tools entries below work alike.
  for (std::string_view sector : kMenuSectors) {
    out += "<li><a href=\"/#sectors\">";
    out += sector;
    out += "</a></li>\n";
  }
  out += "</ul></li>\n";
  out += "<li class=\"qs-has-sub\"><a href=\"/#tools\" data-track=\"menu-tools\">Tools</a>\n<ul class=\"qs-sub\">\n";
  for (std::string_view tool : kMenuTools) {
    out += "<li><a href=\"/#tools\">";
    out += tool;
    out += "</a></li>\n";
  }
  out += "</ul></li>\n";
  out += "<li><a href=\"/#research\" data-track=\"menu-research\">Research</a></li>\n";
  out += "<li><a href=\"/#learn\" data-track=\"menu-learn\">Learn</a></li>\n";
  out += "<li><a href=\"/#help\" data-track=\"menu-help\">Help</a></li>\n";
  out += "</ul>\n</nav>\n";
}

// A line of index levels across the top. Its text carries numbers but none of the labels, and
// no symbol ends a line in it.
void AppendStrip(std::string& out, const PageContext& ctx) {
  out += "<div class=\"qs-strip\" aria-label=\"World indices\">\n<ul>\n";
  for (std::string_view symbol : kStripSymbols) {
    const Instrument* inst = ctx.market.Find(symbol);
    if (inst == nullptr) continue;
    // Uses the page's own time instead of reading a clock, so the levels in the strip belong to
    // the same moment as the rest of the page.
    Quote q = ctx.market.QuoteAt(*inst, ctx.now);
    // The symbol goes into the title attribute, where it disappears once tags are deleted, and the
    // visible link text is the name. That is how the strip can offer the symbol as a tooltip
    // without putting it in the text.
    out += "<li><a href=\"" + QuoteUrl(inst->symbol) + "\" title=\"" + EscapeHtml(inst->symbol) + "\">" +
           EscapeHtml(inst->name) + "</a>";
    // A missing price shows as "N.A.", but a missing percentage leaves an empty span, which
    // SignClass marks "qs-flat". The price and the percentage are therefore handled independently,
    // and one can be absent without the other.
    out += "<span class=\"qs-num\">" + q.text.price.value_or("N.A.") + "</span>";
    out += "<span class=\"" + std::string(SignClass(q.text.pct_change)) + "\">" + q.text.pct_change.value_or("") +
           "</span></li>\n";
  }
  out += "</ul>\n</div>\n";
}

}  // namespace

// Works byte by byte, not by character: a two-byte UTF-8 letter comes out as two replacement
// marks. Tabs and line feeds count as control characters and are replaced too, so the result is
// always a single line. Both kinds of quote are escaped, which makes the result fit for an
// attribute value as well as for text. Call it once per text, because a second pass would turn
// "&amp;" into "&amp;amp;".
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          AppendHexReplacement(out);
        } else {
          out += ch;
        }
    }
  }
  return out;
}

// Keeps letters, digits and "-", "_", ".", "~", and writes any other byte as a percent sign and
// two upper-case hex digits. The result holds no quote, ampersand or angle bracket, so it can go
// into an href without EscapeHtml. A space becomes "%20", not "+".
std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // The unsigned cast matters for the table lookup: where char is signed, a byte from 0x80 up
    // would be negative, and the shift would give a negative index.
    auto c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      // The high half of the byte comes first. For ":" (0x3A) the shift gives 3 and the mask gives
      // 10, so "NRVL:US" becomes "NRVL%3AUS".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// These three return site-relative addresses ready for an href attribute. The symbol is the only
// variable part and is encoded here, so callers must pass it raw; an encoded one would have its
// percent signs encoded again.
std::string QuoteUrl(std::string_view symbol) { return "/apps/quote?ticker=" + UrlEncode(symbol); }
std::string ChartUrl(std::string_view symbol) { return "/apps/cbuilder?ticker1=" + UrlEncode(symbol); }
// The ampersand between the two parameters is already written as an entity. The result therefore
// belongs in HTML as it is: another EscapeHtml would break the link, and outside HTML the entity
// would not be decoded.
std::string NewsUrl(std::string_view symbol) { return "/apps/news?pid=conews&amp;tkr=" + UrlEncode(symbol); }

// Looks only at the first character and never parses the number, so the class follows the sign as
// printed: "+1.20%" is up, "-0.35%" is down, and "0.00%" without a sign is flat. Missing and empty
// texts are flat too, which also keeps the index 0 below within the text.
std::string_view SignClass(const std::optional<std::string>& text) {
  if (!text || text->empty()) return "qs-flat";
  if ((*text)[0] == '+') return "qs-up";
  if ((*text)[0] == '-') return "qs-down";
  return "qs-flat";
}

// Each field of the head except the canonical address is escaped here, so callers pass plain text.
// Escaping it beforehand would show entities to the reader.
void AppendPageTop(std::string& out, const PageContext& ctx, const PageHead& head, std::string_view crumb) {
  out += "<!DOCTYPE html>\n<html lang=\"en\" class=\"no-js\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>" + EscapeHtml(head.title) + "</title>\n";
  out += "<meta name=\"description\" content=\"" + EscapeHtml(head.description) + "\">\n";
  out += "<meta name=\"robots\" content=\"noindex, nofollow\">\n";
  // Appended without escaping, so the address must already be fit for an attribute, as the results
  // of the URL helpers above are. An empty one leaves the whole link element out.
  if (!head.canonical.empty()) out += "<link rel=\"canonical\" href=\"" + head.canonical + "\">\n";
  out += "<style type=\"text/css\">";
  out += kStyleSheet;
  out += "</style>\n";
  out += "<script type=\"text/javascript\">\n";
  // The section lands in a JavaScript string here and in a class name on the body below, so it
  // should be a plain word: "quote" gives section "quote" and class "qs-quote-page". Entities are
  // not decoded inside a script.
  out += "  window.qsPage = { section: \"" + EscapeHtml(head.section) + "\", generated: \"" +
         FormatIsoUtc(ctx.now) + "\", seed: " + std::to_string(ctx.market.seed()) + ", simulated: true };\n";
  // Runs in the head, before the body is parsed, so the "js" class and the stored compact setting
  // are in place before anything is drawn. Testing window.localStorage first skips the setting
  // where the browser has no such store.
  out += "  (function () {\n"
         "    var root = document.documentElement;\n"
         "    root.className = root.className.replace(\"no-js\", \"js\");\n"
         "    if (window.localStorage && window.localStorage.getItem(\"qs-compact\") === \"1\") {\n"
         "      root.className += \" qs-compact\";\n"
         "    }\n"
         "  })();\n";
  out += "</script>\n</head>\n";
  out += "<body class=\"qs qs-" + EscapeHtml(head.section) + "-page\">\n";
  out += "<!-- masthead: brand, symbol search and the main menu -->\n";
  out += "<header class=\"qs-masthead\">\n";
  out += "<a class=\"qs-brand\" href=\"/\">Quotesite <em>Markets</em></a>\n";
  out += "<form class=\"qs-search\" action=\"/apps/quote\" method=\"get\" role=\"search\">";
  // Escaping the double quote keeps the value inside its attribute when the box is filled again
  // with what the user typed.
  out += "<input type=\"text\" name=\"ticker\" value=\"" + EscapeHtml(head.search_value) +
         "\" placeholder=\"Symbol, e.g. NRVL:US\" autocomplete=\"off\" aria-label=\"Symbol\">";
  out += "<button type=\"submit\">Go</button></form>\n";
  AppendMenu(out);
  out += "</header>\n";
  AppendStrip(out, ctx);
  out += "<div class=\"qs-wrap\">\n";
  // The non-breaking space after the last crumb stays behind when tags are deleted, so a symbol
  // used as the crumb is not the last text on its line. Removing it as stray padding would change
  // that.
  out += "<ol class=\"qs-crumbs\"><li><a href=\"/\">Home</a> &rsaquo; </li><li><a href=\"/#markets\">Quotes</a> "
         "&rsaquo; </li><li class=\"qs-current\">" +
         EscapeHtml(crumb) + " &nbsp;</li></ol>\n";
  // Left open on purpose, together with the "qs-wrap" div; AppendPageBottom writes both end tags.
  out += "<main id=\"qs-content\" class=\"qs-main\">\n";
}

// Belongs between AppendPageTop and AppendPageBottom, where the main element is open. It is a
// separate call, so each page decides whether and where the banner appears.
void AppendSimulatedNotice(std::string& out) {
  out += "<p class=\"qs-notice\" role=\"note\"><strong>Simulated data.</strong> Every quote, chart and headline "
         "on this site is generated by a deterministic simulation for testing. None of it is real market data "
         "or real news, and the companies and indices are fictional.</p>\n";
}

// The section must be the same word as in the PageHead given to AppendPageTop: there it names the
// page, and here it selects the extra script.
void AppendPageBottom(std::string& out, const PageContext& ctx, std::string_view section) {
  // Closes in reverse order of opening: first the main element, then the "qs-wrap" div. The caller
  // must have closed its own elements by now.
  out += "</main>\n</div>\n";
  out += "<!-- footer: site links and the data notice -->\n";
  out += "<footer class=\"qs-footer\">\n<div class=\"qs-footer-cols\">\n";
  out += "<div><h4>Markets</h4><ul>\n";
  // These links use the same "market-" anchors, built from the exchange key, as the menu headings,
  // so both lead to the same place on the home page.
  for (const Exchange& ex : Exchanges()) {
    out += "<li><a href=\"/#market-" + std::string(ex.key) + "\">" + std::string(ex.name) + "</a></li>\n";
  }
  out += "</ul></div>\n<div><h4>Sectors</h4><ul>\n";
  for (std::string_view sector : kMenuSectors) {
    out += "<li><a href=\"/#sectors\">";
    out += sector;
    out += "</a></li>\n";
  }
  out += "</ul></div>\n<div><h4>Tools</h4><ul>\n";
  for (std::string_view tool : kMenuTools) {
    out += "<li><a href=\"/#tools\">";
    out += tool;
    out += "</a></li>\n";
  }
  out += "</ul></div>\n</div>\n<ul>\n";
  for (std::string_view link : kFooterLinks) {
    out += "<li><a href=\"/#about\">";
    out += link;
    out += "</a></li>\n";
  }
  out += "</ul>\n";
  out += "<p>Quotes on " + std::string(kSiteName) +
         " are simulated: they come from a seeded random walk and are not real market data. Company and index "
         "names are invented; any likeness to a real issuer is unintended.</p>\n";
  out += "<p>Generated " + FormatIsoUtc(ctx.now) + " &middot; seed " + std::to_string(ctx.market.seed()) +
         " &middot; &copy; " + std::to_string(CivilFromDays(DayOf(ctx.now)).year) + " " + std::string(kSiteName) +
         "</p>\n</footer>\n";
  // The notice is part of every page as sent. The script below hides it by adding a class once the
  // browser has stored the answer, so the server needs to know nothing about the visitor.
  out += "<div class=\"qs-cookie\" id=\"qs-cookie\" role=\"dialog\" aria-label=\"Cookie notice\">This site stores "
         "one setting in your browser and sets no tracking cookies.<button type=\"button\" id=\"qs-cookie-ok\">"
         "Understood</button></div>\n";
  out += "<div class=\"qs-modal\" id=\"qs-signin\" role=\"dialog\" aria-labelledby=\"qs-signin-title\" hidden>\n"
         "<h3 id=\"qs-signin-title\">Sign in to your watchlists</h3>\n"
         "<form action=\"/#signin\" method=\"post\"><label for=\"qs-user\">E-mail address</label>"
         "<input type=\"email\" id=\"qs-user\" name=\"user\" autocomplete=\"username\">"
         "<label for=\"qs-pass\">Password</label><input type=\"password\" id=\"qs-pass\" name=\"pass\" "
         "autocomplete=\"current-password\"><p><button type=\"submit\">Sign in</button> "
         "<a href=\"/#help\">Forgotten your password?</a></p></form>\n</div>\n";
  out += "<script type=\"text/javascript\">\n";
  // The loop ends on "!==" rather than a less-than test, because inline scripts may hold no angle
  // bracket; for the same reason there are no arrow functions. The index starts at 0 and steps by
  // 1, so it meets the length exactly, even when there are no links. Without localStorage the
  // notice still closes on a click but returns with the next page.
  out += "  (function () {\n"
         "    var cookie = document.getElementById(\"qs-cookie\");\n"
         "    var ok = document.getElementById(\"qs-cookie-ok\");\n"
         "    if (cookie && ok) {\n"
         "      if (window.localStorage && window.localStorage.getItem(\"qs-cookie\") === \"ok\") {\n"
         "        cookie.className += \" qs-dismissed\";\n"
         "      }\n"
         "      ok.addEventListener(\"click\", function () {\n"
         "        cookie.className += \" qs-dismissed\";\n"
         "        if (window.localStorage) { window.localStorage.setItem(\"qs-cookie\", \"ok\"); }\n"
         "      });\n"
         "    }\n"
         "    var links = document.querySelectorAll(\"a[data-track]\");\n"
         "    for (var i = 0; i !== links.length; i += 1) {\n"
         "      links[i].addEventListener(\"click\", function (event) {\n"
         "        var name = event.currentTarget.getAttribute(\"data-track\");\n"
         "        if (window.console) { window.console.log(\"track\", name); }\n"
         "      });\n"
         "    }\n";
  // Only the exact word "quote" gets the reload. The timer fires once, but a reload runs this
  // script again and sets the next one. The lines must be added before the closing "})();" below,
  // as they sit inside that function.
  if (section == "quote") {
    out += "    // Quotes refresh once a minute while the page is in view.\n"
           "    window.setTimeout(function () {\n"
           "      if (document.visibilityState === \"visible\") { window.location.reload(); }\n"
           "    }, 60000);\n";
  }
  out += "  })();\n</script>\n</body>\n</html>\n";
}

}  // namespace quotesite
