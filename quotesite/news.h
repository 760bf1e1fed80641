// Simulated headlines for one instrument, written from its own walk: a day the price jumped
// gets a headline about the jump. Invented sources, invented events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quotesite/market.h"

namespace quotesite {

struct Headline {
  std::int64_t day;
  std::string time;     // "14:05 UTC"
  std::string source;
  std::string title;
  std::string summary;
};

// The newest `count` headlines up to the session `now` belongs to, newest first.
std::vector<Headline> Headlines(const Market& market, const Instrument& inst, std::int64_t now, int count);

}  // namespace quotesite
