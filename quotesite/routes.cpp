/*
 * Connects URLs to the page renderers and keeps the request counts and log records. The handlers
 * hold the Site by reference, so it must live as long as the server they are registered on. A page
 * handler reads the clock once, resolves its ticker and renders; an unknown ticker gets a lookup
 * page with the normal status, not an error. A log record is filled in two steps: it is started
 * when the request is parsed, or in the error handler if parsing failed, and the logger adds
 * status and size later.
 */
#include "quotesite/routes.h"

#include "quotesite/connection.h"
#include "quotesite/fault_delivery.h"
#include "quotesite/pages.h"
#include "quotesite/quote_page.h"

namespace quotesite {

namespace {

// Kept as a std::string because set_content takes the content type as one.
const std::string kType(kHtmlType);

std::string_view ReasonPhrase(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Codes without their own text get the wording of their class: 418 gives "Client Error" and
    // 502 "Server Error".
    default: return status < 500 ? "Client Error" : "Server Error";
  }
}

// Log text must stay on one line and printable whatever the client sent.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The limit counts input bytes. An escaped byte takes four characters, so the result can reach
  // 2048 plus the dots.
  for (char ch : text.substr(0, 512)) {
    // A plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
    // index outside kHex.
    auto c = static_cast<unsigned char>(ch);
    // Quotes and backslashes are escaped as well, because the log puts the request line in quotes
    // and a typed "\x0A" must not look like an escaped line feed.
    if (c < 0x20 || c >= 0x7F || c == '\\' || c == '"') {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  if (text.size() > 512) out += "...";
  return out;
}

}  // namespace

// Runs before routing, so a request for an unknown path is counted too. Setting `started` tells
// the error handler that this request already has its count and its log line.
void OnRequestParsed(Site& site, httplib::Request& req) {
  site.stats.RequestStarted(req.path);
  if (Connection* conn = CurrentConnection()) {
    RequestRecord& record = conn->record();
    record.started = true;
    record.request_line = Printable(req.method) + " " + Printable(req.target) + " " + Printable(req.version);
  }
}

void RegisterRoutes(httplib::Server& http, Site& site) {
  http.Get("/", [&site](const httplib::Request&, httplib::Response& res) {
    res.set_content(RenderDirectoryPage({site.market, site.clock.Now()}), kType);
  });

  http.Get("/apps/quote", [&site](const httplib::Request& req, httplib::Response& res) {
    const std::string ticker = req.get_param_value("ticker");
    // One clock reading serves the whole page, so quote, peers and headlines cannot fall on
    // different sides of a session change.
    const PageContext ctx{site.market, site.clock.Now()};
    std::optional<Listing> listing = site.market.Resolve(ticker);
    if (!listing) {
      res.set_content(RenderNoQuotePage(ctx, ticker), kType);
      return;
    }
    const Quote quote = site.market.QuoteAt(listing->instrument, ctx.now);
    DeliveryOptions delivery;
    delivery.trickle_pause = std::chrono::milliseconds(site.options.trickle_ms);
    // The fault found while resolving the ticker is handed on with the quote, and the delivery
    // code fills in the response itself.
    DeliverQuote(listing->fault, ctx, listing->instrument, quote, delivery, res);
  });

  http.Get("/apps/cbuilder", [&site](const httplib::Request& req, httplib::Response& res) {
    const std::string ticker = req.get_param_value("ticker1");
    const PageContext ctx{site.market, site.clock.Now()};
    std::optional<Listing> listing = site.market.Resolve(ticker);
    res.set_content(listing ? RenderChartPage(ctx, listing->instrument) : RenderNoDataPage(ctx, "chart", ticker), kType);
  });

  http.Get("/apps/news", [&site](const httplib::Request& req, httplib::Response& res) {
    const std::string ticker = req.get_param_value("tkr");
    const PageContext ctx{site.market, site.clock.Now()};
    std::optional<Listing> listing = site.market.Resolve(ticker);
    // A wrong or absent `pid` gets the no-data page even when the ticker is known.
    if (req.get_param_value("pid") != "conews" || !listing) {
      res.set_content(RenderNoDataPage(ctx, "news", ticker), kType);
      return;
    }
    res.set_content(RenderNewsPage(ctx, listing->instrument), kType);
  });

  http.Get("/_stats", [&site](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(site.stats.Json(), "application/json");
  });

  http.set_error_handler(httplib::Server::HandlerWithResponse([&site](const httplib::Request&,
                                                                   httplib::Response& res) {
    Connection* conn = CurrentConnection();
    // A request that httplib rejects before routing (its request line or headers would not
    // parse) is counted and logged here. Where it ended is unknown, so the connection ends too.
    if (conn != nullptr && !conn->record().started) {
      site.stats.MalformedRequest();
      conn->record().started = true;
      conn->record().request_line = "(malformed request)";
      conn->CloseAfterResponse();
      res.set_header("Connection", "close");
    }
    // A response that already has a body or a content provider keeps it, whatever its status; only
    // an empty one gets the error page.
    if (!res.body.empty() || res.content_provider_) return httplib::Server::HandlerResponse::Unhandled;
    res.set_content(RenderErrorPage({site.market, site.clock.Now()}, res.status, ReasonPhrase(res.status)), kType);
    return httplib::Server::HandlerResponse::Handled;
  }));

  http.set_logger([](const httplib::Request&, const httplib::Response& res) {
    if (Connection* conn = CurrentConnection()) {
      conn->record().status = res.status;
      // A streamed response has no body here, so its declared length is logged instead. If the
      // stream was cut short, fewer bytes were sent than the log says.
      conn->record().bytes = res.body.empty() ? res.content_length_ : res.body.size();
    }
  });
}

}  // namespace quotesite
