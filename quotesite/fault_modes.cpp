/*
 * Maps ticker prefixes to delivery faults through one constant table. Tickers are matched by
 * prefix and faults by value, both with a linear scan, and the same rows carry the descriptive
 * texts, so matching and wording cannot drift apart.
 */
#include "quotesite/fault_modes.h"

namespace quotesite {

namespace {

constexpr FaultInfo kFaults[] = {
    {Fault::kStallHead, "STALLHEAD", "reads the request, then sends nothing until the client goes away",
     "Stalled Header Test"},
    {Fault::kStallBody, "STALLBODY", "sends the headers and half the page, then stalls until the client goes away",
     "Stalled Body Test"},
    {Fault::kTruncLt, "TRUNCLT", "closes the connection right after a \"<\" past the middle of the page",
     "Tag Truncation Test"},
    {Fault::kTrunc, "TRUNC", "closes the connection after half the page (Content-Length is the full size)",
     "Truncation Test"},
    {Fault::kReset, "RESET", "resets the connection (TCP RST) instead of answering", "Connection Reset Test"},
    {Fault::kEmpty, "EMPTY", "answers 200 with an empty body (Content-Length: 0)", "Empty Body Test"},
    {Fault::kE404, "E404", "answers 404 Not Found with an error page", "Missing Page Test"},
    {Fault::kE500, "E500", "answers 500 Internal Server Error with an error page", "Server Error Test"},
    {Fault::kChunk, "CHUNK", "sends the page in chunked transfer encoding", "Chunked Transfer Test"},
    {Fault::kHuge, "HUGE", "sends the page padded to about six megabytes", "Oversized Page Test"},
    {Fault::kTrickle, "TRICKLE", "sends the page one byte at a time, --trickle-ms apart", "Slow Trickle Test"},
    {Fault::kCrlf, "CRLF", "sends the page with CR LF line ends, so the symbol line ends in CR LF",
     "Carriage Return Test"},
};

}  // namespace

std::span<const FaultInfo> FaultTable() { return kFaults; }

Fault FaultForTicker(std::string_view upper_ticker) {
  // The first match wins, so row order decides: "TRUNCLT1" stops at the TRUNCLT row, while
  // "TRUNC1" fails there and matches the row after it. The comparison is case-sensitive, so
  // "trunc1" gets kNone.
  for (const FaultInfo& info : kFaults) {
    if (upper_ticker.starts_with(info.prefix)) return info.fault;
  }
  return Fault::kNone;
}

// kNone has no row and yields null, so callers must check. Any other result points into the static
// table and stays valid for the whole run.
const FaultInfo* FindFault(Fault fault) {
  for (const FaultInfo& info : kFaults) {
    if (info.fault == fault) return &info;
  }
  return nullptr;
}

}  // namespace quotesite
