/*
 * Renders the directory of instruments and the error page, each as one HTML string between the
 * shared page top and bottom. The directory shows a table of stocks for each exchange, then one of
 * indices, then one of the ticker prefixes that cause faults. Instrument rows come from one
 * helper, which quotes at the context's time, so the prices belong to the clock printed above
 * them. The error page needs only a status and a reason, and picks its explanation from the
 * status.
 */
#include "quotesite/clock.h"
#include "quotesite/fault_modes.h"
#include "quotesite/pages.h"

namespace quotesite {

namespace {

// Appends one table row with the quote at ctx.now. An instrument without a price text shows "N.A."
// and keeps its links.
void AppendInstrumentRow(std::string& out, const PageContext& ctx, const Instrument& inst) {
  Quote q = ctx.market.QuoteAt(inst, ctx.now);
  out += "<tr><td class=\"qs-name\">" + EscapeHtml(inst.symbol) + "</td><td class=\"qs-name\">" + EscapeHtml(inst.name) +
         "</td><td>" + q.text.price.value_or("N.A.") + "</td><td class=\"qs-links\"><a href=\"" + QuoteUrl(inst.symbol) +
         "\">quote</a> &middot; <a href=\"" + ChartUrl(inst.symbol) + "\">chart</a> &middot; <a href=\"" +
         NewsUrl(inst.symbol) + "\">news</a></td></tr>\n";
}

}  // namespace

std::string RenderDirectoryPage(const PageContext& ctx) {
  std::string out;
  PageHead head;
  head.title = std::string(kSiteName) + " - simulated quotes for testing";
  head.description = "Directory of the simulated instruments";
  head.section = "home";
  AppendPageTop(out, ctx, head, "All instruments");
  AppendSimulatedNotice(out);
  out += "<section class=\"qs-panel qs-directory\" id=\"markets\">\n<h1>Instruments</h1>\n";
  out += "<p>Simulated clock: " + FormatIsoUtc(ctx.now) + ". Prices follow a seeded random walk (seed " +
         std::to_string(ctx.market.seed()) + "); each market has its own session hours in UTC, outside which "
         "bid and ask are not quoted.</p>\n";
  // ex has to be a reference to the exchange itself, because the loop below compares its address.
  for (const Exchange& ex : Exchanges()) {
    out += "<h2 id=\"market-" + std::string(ex.key) + "\">" + std::string(ex.name) + " (" + std::string(ex.key) +
           "), " + std::string(ex.currency) + "</h2>\n";
    out += "<table class=\"qs-table\">\n<thead><tr><th>Symbol</th><th>Name</th><th>Last</th><th>Pages</th></tr>"
           "</thead>\n<tbody>\n";
    for (const Instrument& inst : ctx.market.instruments()) {
      // Instruments belong to an exchange by pointer, not by key; with a copied Exchange no row
      // would match. Indices are left out here, whatever their exchange, and follow in their own
      // table.
      if (inst.exchange == &ex && inst.kind == Kind::kStock) AppendInstrumentRow(out, ctx, inst);
    }
    out += "</tbody>\n</table>\n";
  }
  out += "<h2 id=\"indices\">Indices</h2>\n<table class=\"qs-table\">\n<thead><tr><th>Symbol</th><th>Name</th>"
         "<th>Last</th><th>Pages</th></tr></thead>\n<tbody>\n";
  for (const Instrument& inst : ctx.market.instruments()) {
    // Runs over the same instruments again and takes just the indices, from all exchanges
    // together.
    if (inst.kind == Kind::kIndex) AppendInstrumentRow(out, ctx, inst);
  }
  out += "</tbody>\n</table>\n";
  out += "<h2 id=\"faults\">Faulty symbols</h2>\n<p>Any ticker that starts with one of these prefixes, in any "
         "market, gets its quote page delivered with a fault. Its chart and news pages are normal.</p>\n";
  out += "<table class=\"qs-table\">\n<thead><tr><th>Prefix</th><th>Behaviour</th><th>Example</th></tr></thead>\n<tbody>\n";
  for (const FaultInfo& info : FaultTable()) {
    // Any ticker beginning with the prefix will do, so a "1" is added to make one, in the US
    // market: a prefix "AB" would give "AB1:US". The same string serves as link target and as link
    // text.
    std::string example = std::string(info.prefix) + "1:US";
    out += "<tr><td class=\"qs-name\">" + std::string(info.prefix) + "</td><td class=\"qs-name\">" +
           EscapeHtml(info.behaviour) + "</td><td class=\"qs-name\"><a href=\"" + QuoteUrl(example) + "\">" + example +
           "</a></td></tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";
  AppendPageBottom(out, ctx, "home");
  return out;
}

// Uses nothing from the market itself, only the status, the reason and what the shared page parts
// take from the context.
std::string RenderErrorPage(const PageContext& ctx, int status, std::string_view reason) {
  std::string out;
  PageHead head;
  head.title = std::to_string(status) + " " + std::string(reason) + " - " + std::string(kSiteName);
  head.description = std::string(reason);
  head.section = "error";
  AppendPageTop(out, ctx, head, std::string(reason));
  out += "<section class=\"qs-panel\">\n<h1>" + std::to_string(status) + " " + EscapeHtml(reason) + "</h1>\n";
  // The broad test comes first: 503 gets the server-side text, 404 points to the list, and
  // whatever is left, such as 400, is put down to the request.
  if (status >= 500) {
    out += "<p>Something went wrong on our side. Please try again in a few minutes.</p>\n";
  } else if (status == 404) {
    out += "<p>The page you asked for does not exist. Start again from the <a href=\"/\">list of instruments</a>.</p>\n";
  } else {
    out += "<p>The request could not be understood.</p>\n";
  }
  out += "</section>\n";
  AppendPageBottom(out, ctx, "error");
  return out;
}

}  // namespace quotesite
