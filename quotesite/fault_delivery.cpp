/*
 * Turns one quote request into a reply that is either ordinary or broken in a chosen way.
 * DeliverQuote first settles the faults that need no shared copy of the page, then renders the
 * page once and hands it to a sender. The senders only register a callback on the response;
 * httplib runs it after the handler has returned, so each callback co-owns the page through a
 * shared_ptr and carries the Connection pointer looked up beforehand.
 */
#include "quotesite/fault_delivery.h"

#include <memory>

#include "quotesite/connection.h"
#include "quotesite/hash.h"
#include "quotesite/pages.h"
#include "quotesite/quote_page.h"

namespace quotesite {

namespace {

const std::string kType(kHtmlType);

// Expects bare LF input: a CR LF already there would become CR CR LF. The reserve allows for one
// line end per 16 bytes; with shorter lines the string simply grows.
std::string WithCrLf(const std::string& page) {
  std::string out;
  out.reserve(page.size() + page.size() / 16);
  for (char c : page) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Sends bytes [0, cut) with the full length announced, then either closes or, with `stall`,
// holds the connection until the client leaves.
void SendPartly(httplib::Response& res, std::shared_ptr<const std::string> page, std::size_t cut, bool stall) {
  Connection* conn = CurrentConnection();
  res.set_content_provider(page->size(), kType,
                           [page, cut, stall, conn](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                             // With a 1000-byte page and cut 500, the first call writes 500 bytes;
                             // the next arrives at offset 500 and returns false, so httplib gives
                             // up with 500 announced bytes unsent.
                             if (offset < cut) return sink.write(page->data() + offset, cut - offset);
                             if (stall && conn != nullptr) conn->WaitUntilPeerGone();
                             return false;
                           });
}

void SendTrickle(httplib::Response& res, std::shared_ptr<const std::string> page, std::chrono::milliseconds pause) {
  Connection* conn = CurrentConnection();
  res.set_content_provider(page->size(), kType,
                           [page, pause, conn](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                             // The wait comes before each byte except the first, so n bytes take n
                             // - 1 pauses. A failed Pause ends the transfer.
                             if (offset > 0 && conn != nullptr && !conn->Pause(pause)) return false;
                             return sink.write(page->data() + offset, 1);
                           });
}

void SendChunked(httplib::Response& res, std::shared_ptr<const std::string> page) {
  res.set_chunked_content_provider(kType, [page](std::size_t offset, httplib::DataSink& sink) {
    if (offset >= page->size()) {
      sink.done();
      return true;
    }
    // Uneven chunk sizes, the same on every request, so a reader cannot rely on alignment.
    std::size_t size = 1 + Mix(offset) % 3000;
    // Trims the last chunk to what is left: at offset 9900 of 10000, a draw of 2500 becomes 100.
    size = std::min(size, page->size() - offset);
    return sink.write(page->data() + offset, size);
  });
}

}  // namespace

void DeliverQuote(Fault fault, const PageContext& ctx, const Instrument& inst, const Quote& quote,
                  const DeliveryOptions& options, httplib::Response& res) {
  switch (fault) {
    case Fault::kStallHead:
      // Blocking inside the handler is what holds the headers back, since httplib writes them only
      // after the handler returns.
      if (Connection* conn = CurrentConnection()) {
        conn->WaitUntilPeerGone();
        conn->Abort();
      }
      res.status = 200;
      return;
    case Fault::kReset:
      if (Connection* conn = CurrentConnection()) conn->ResetOnClose();
      res.status = 200;
      return;
    case Fault::kEmpty:
      res.status = 200;
      res.set_content("", kType);
      return;
    case Fault::kE404:
      res.status = 404;
      res.set_content(RenderErrorPage(ctx, 404, "Not Found"), kType);
      return;
    case Fault::kE500:
      res.status = 500;
      res.set_content(RenderErrorPage(ctx, 500, "Internal Server Error"), kType);
      return;
    case Fault::kHuge:
      res.set_content(RenderQuotePage(ctx, inst, quote, {kHugePageBytes}), kType);
      return;
    case Fault::kCrlf:
      res.set_content(WithCrLf(RenderQuotePage(ctx, inst, quote)), kType);
      return;
    default:
      break;
  }
  auto page = std::make_shared<const std::string>(RenderQuotePage(ctx, inst, quote));
  switch (fault) {
    case Fault::kStallBody:
      SendPartly(res, page, page->size() / 2, true);
      return;
    case Fault::kTrunc:
      SendPartly(res, page, page->size() / 2, false);
      return;
    case Fault::kTruncLt: {
      // A "<" at index 507 of a 1000-byte page gives cut 508, so the bracket is the last byte
      // sent.
      std::size_t lt = page->find('<', page->size() / 2);
      SendPartly(res, page, lt == std::string::npos ? page->size() / 2 : lt + 1, false);
      return;
    }
    case Fault::kChunk:
      SendChunked(res, page);
      return;
    case Fault::kTrickle:
      SendTrickle(res, page, options.trickle_pause);
      return;
    default:
      res.set_content(*page, kType);
      return;
  }
}

}  // namespace quotesite
