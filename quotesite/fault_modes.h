// Faulty symbols: a ticker that starts with one of these prefixes (any market, any case, e.g.
// "TRUNC1:US" or "chunk7:ind") gets its quote page delivered with that fault, so one server
// serves healthy and faulty symbols side by side. Only /apps/quote is affected; the chart and
// news pages of a faulty symbol are ordinary.
#pragma once

#include <span>
#include <string_view>

namespace quotesite {

enum class Fault {
  kNone,
  kStallHead,   // reads the request, then sends nothing until the client leaves
  kStallBody,   // headers and half the page, then nothing until the client leaves
  kTruncLt,     // closes right after the first "<" past the middle of the page
  kTrunc,       // closes after half the page
  kReset,       // resets the connection instead of answering
  kEmpty,       // 200 with Content-Length: 0
  kE404,        // 404 with an error page
  kE500,        // 500 with an error page
  kChunk,       // the page in chunked transfer encoding
  kHuge,        // the page padded to several megabytes
  kTrickle,     // the page one byte at a time, --trickle-ms apart
  kCrlf,        // the page with CR LF line ends, the symbol line included
};

struct FaultInfo {
  Fault fault;
  std::string_view prefix;
  std::string_view behaviour;   // one line for the index page and --help
  std::string_view name_stem;   // start of the long name of the simulated instrument behind it
};

// Longer prefixes come first where one is the start of another (TRUNCLT before TRUNC).
std::span<const FaultInfo> FaultTable();

// The fault for an upper-cased ticker, or kNone.
Fault FaultForTicker(std::string_view upper_ticker);
const FaultInfo* FindFault(Fault fault);

}  // namespace quotesite
