// Delivers a quote page with the fault its ticker asks for (see fault_modes.h).
#pragma once

#include <httplib.h>

#include <chrono>

#include "quotesite/fault_modes.h"
#include "quotesite/html.h"
#include "quotesite/market.h"

namespace quotesite {

constexpr std::string_view kHtmlType = "text/html; charset=utf-8";
constexpr std::size_t kHugePageBytes = 6u << 20;

struct DeliveryOptions {
  std::chrono::milliseconds trickle_pause{5};
};

// Fills `res` for a quote request of a listed or simulated instrument. Faults that need the
// socket use the connection this thread is serving.
void DeliverQuote(Fault fault, const PageContext& ctx, const Instrument& inst, const Quote& quote,
                  const DeliveryOptions& options, httplib::Response& res);

}  // namespace quotesite
