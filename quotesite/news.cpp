/*
 * Invents headlines for an instrument by walking back one trading day at a time from the given
 * moment. A hash of seed, symbol and day decides whether a day has news, and also its time, source
 * and wording, so the same inputs give the same list. Larger moves come from
 * Market::SessionMovePct, which ties those headlines to the closes in the charts; other days get
 * filler text.
 */
#include "quotesite/news.h"

#include <cmath>
#include <cstdio>

#include "quotesite/clock.h"
#include "quotesite/hash.h"

namespace quotesite {

namespace {

constexpr const char* kSources[] = {"Quotesite Wire", "Harbour Desk", "Ledgerline (simulated)",
                                    "Market Brief", "Tickertape Daily", "Simulated Newswire"};
constexpr const char* kReasonsUp[] = {"orders run ahead of forecasts", "a rival bid is rumoured",
                                      "margins widen for a third quarter", "a new contract is signed",
                                      "analysts lift their targets", "costs fall faster than planned"};
constexpr const char* kReasonsDown[] = {"guidance is trimmed", "a key customer delays orders",
                                        "input costs climb", "a product launch slips",
                                        "regulators open an inquiry", "a large holder sells its stake"};
constexpr const char* kEvents[] = {"to present at the Harbourside investor forum", "declares its regular dividend",
                                   "names a new finance chief", "opens a second research centre",
                                   "completes a bolt-on acquisition", "schedules its annual meeting",
                                   "wins an industry award for safety", "refinances part of its debt"};

// Takes the first word, so "Northvale Technologies Inc" becomes "Northvale"; a name without a
// space is used whole.
std::string ShortName(const Instrument& inst) {
  std::size_t space = inst.name.find(' ');
  return space == std::string::npos ? inst.name : inst.name.substr(0, space);
}

// The table's length comes from its type, so entries can be added freely, though a new length
// changes which entry a given hash picks.
template <std::size_t N>
const char* Pick(const char* const (&items)[N], std::uint64_t h) {
  return items[h % N];
}

// Drops the sign because the headline's verb carries the direction: -2.34 gives "2.3".
std::string Percent(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", std::fabs(value));
  return buf;
}

}  // namespace

// Newest first, with at most one item a day. The list can be shorter than count, since the scan
// stops after 400 sessions.
std::vector<Headline> Headlines(const Market& market, const Instrument& inst, std::int64_t now, int count) {
  std::vector<Headline> out;
  if (count <= 0) return out;
  // The extra constant keeps this key apart from the one that drives prices.
  const std::uint64_t key = Mix(market.seed() ^ HashText(inst.symbol) ^ 0x6E657773ull);
  const std::string name = ShortName(inst);
  const bool index = inst.kind == Kind::kIndex;
  std::int64_t day = DayOf(now);
  if (!IsTradingDay(day)) day = PreviousTradingDay(day);
  // Headlines only about days whose session has ended, except plain announcements.
  for (int scanned = 0; static_cast<int>(out.size()) < count && scanned < 400; ++scanned, day = PreviousTradingDay(day)) {
    // Different shifts of this one hash feed the separate choices below.
    const std::uint64_t h = Mix(key ^ static_cast<std::uint64_t>(day));
    if (h % 3 == 0) continue;  // a quiet day
    Headline item;
    item.day = day;
    // The remainder keeps the minute from the open up to, but not including, the close. For US an
    // offset of 95 gives 870 + 95 = 965, or 16:05 UTC.
    int minute = inst.exchange->open_minute + static_cast<int>((h >> 8) % static_cast<std::uint64_t>(
                                                  inst.exchange->close_minute - inst.exchange->open_minute));
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d UTC", minute / 60, minute % 60);
    item.time = clock;
    // Not yet published at this moment. The loop header still steps to the day before.
    if (day * kSecondsPerDay + minute * 60 > now) continue;
    item.source = Pick(kSources, h >> 16);
    // A move is news only once its session has closed.
    const bool closed = day * kSecondsPerDay + inst.exchange->close_minute * 60 <= now;
    // Zero sends never-traded instruments and open sessions to the filler branches, so a headline
    // cannot reveal a close that is still to come.
    const double move = inst.never_traded || !closed ? 0 : market.SessionMovePct(inst, day);
    if (std::fabs(move) >= 1.2) {
      const bool up = move > 0;
      item.title = name + (index ? " index " : " shares ") + (up ? "climb " : "fall ") + Percent(move) + "% as " +
                   (up ? Pick(kReasonsUp, h >> 24) : Pick(kReasonsDown, h >> 24));
      item.summary = (index ? "The " + inst.name + " ended the session " : inst.name + " closed ") +
                     (up ? "higher" : "lower") + " on " + FormatLongDate(day) + ", " +
                     (up ? "outpacing" : "lagging") + " its market in a session of " +
                     (std::fabs(move) >= 2.5 ? "heavy" : "steady") + " trading.";
    } else if (index) {
      item.title = name + " index little moved as traders wait for central bank minutes";
      item.summary = "Gains in " + std::string(h % 2 ? "banks" : "miners") + " offset losses in " +
                     std::string(h % 4 < 2 ? "utilities" : "retailers") + " on " + FormatLongDate(day) + ".";
    } else {
      item.title = inst.name + " " + Pick(kEvents, h >> 24);
      item.summary = "The company made the announcement on " + FormatLongDate(day) +
                     "; the shares were little moved in early trading.";
    }
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace quotesite
