/*
 * Computes quotes, price histories and session moves from hashes alone, with no stored prices.
 * QuoteAt and History let Locate choose the session for the given time, then rebuild a DailyWalk
 * of log closes from a key mixed out of seed and symbol. QuoteAt also runs WalkSession through
 * that session and rounds the results to whole ticks before formatting them. SessionMovePct
 * compares two closes of the same walk. All three must derive the key alike, or a chart, a
 * headline and a quote would disagree.
 */
#include "quotesite/market.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "quotesite/clock.h"
#include "quotesite/hash.h"

namespace quotesite {

namespace {

// The walk starts from its base level on this day, so a close is the same whichever later day
// asks for it.
const std::int64_t kEpochDay = DaysFromCivil({2000, 1, 3});
// Keeps the walk from drifting away without limit. The long-run spread is the daily step divided
// by sqrt(1 - 0.998^2), about 15.8 steps, which is close to one year's volatility.
constexpr double kReversion = 0.998;     // per trading day, towards the base level
// The one-year return looks back 365 days, and up to two more when that day falls on a weekend, so
// 367 is the least that works.
constexpr int kWindowDays = 400;         // calendar days of closes a quote needs
constexpr double kTradingDaysPerYear = 252;

// Each use draws from its own stream, so the gap and the volume of one day do not share a random
// number. Changing a value changes the simulated figures drawn from it.
enum Stream : std::uint64_t { kDaily = 1, kGap = 2, kTick = 3, kVolume = 4, kSpread = 5 };

// Gives the random bits for one draw, where a is a day and b a second within it. Draws can be made
// in any order, since none depends on an earlier one.
std::uint64_t Key(std::uint64_t inst, Stream stream, std::int64_t a, std::int64_t b = 0) {
  return Mix(inst ^ Mix(stream * 0xD6E8FEB86659FD93ull ^ static_cast<std::uint64_t>(a) * 0xA0761D6478BD642Full ^
                        static_cast<std::uint64_t>(b) * 0xE7037ED1A0B428DBull));
}

// Close to a standard normal: the sum of four 16-bit uniforms. Cheap enough for a second-by-
// second path and free of libm calls, so the walk is the same on every build.
double Gauss(std::uint64_t h) {
  // Each 16-bit part averages 32767.5, so four average 131070, and 37837.23 is the standard
  // deviation of their sum. Results stay within about 3.46 either way.
  double sum = static_cast<double>((h & 0xFFFF) + ((h >> 16) & 0xFFFF) + ((h >> 32) & 0xFFFF) + (h >> 48));
  return (sum - 131070.0) / 37837.23;
}


std::int64_t Pow10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

std::int64_t OpenTime(const Exchange& ex, std::int64_t day) { return day * kSecondsPerDay + ex.open_minute * 60; }
std::int64_t CloseTime(const Exchange& ex, std::int64_t day) { return day * kSecondsPerDay + ex.close_minute * 60; }

// Works on whole ticks, so no binary fraction reaches the page. With two decimals, -1234567
// becomes "-12,345.67". The sign is written apart from the magnitude because -5 has a whole part
// of 0 and must still read "-0.05". Zero gets no sign.
std::string FormatTicks(std::int64_t ticks, int decimals, bool thousands, bool sign) {
  std::int64_t scale = Pow10(decimals);
  std::uint64_t mag = ticks < 0 ? static_cast<std::uint64_t>(-ticks) : static_cast<std::uint64_t>(ticks);
  std::string whole = std::to_string(mag / static_cast<std::uint64_t>(scale));
  if (thousands) {
    // Goes from right to left so that an inserted comma does not shift the places still to come. A
    // three-digit number starts at 0 and gets none.
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
  }
  std::string out;
  if (sign && ticks > 0) out += '+';
  if (ticks < 0) out += '-';
  out += whole;
  if (decimals > 0) {
    std::string frac = std::to_string(mag % static_cast<std::uint64_t>(scale));
    out += '.';
    // Restores leading zeros lost by to_string: 1205 ticks leave "5", padded to "05" for 12.05.
    out.append(static_cast<std::size_t>(decimals) - frac.size(), '0');
    out += frac;
  }
  return out;
}

// Closes of one instrument for the calendar days of a window ending on `last_day`; a day
// without a session carries the close before it.
class DailyWalk {
 public:
  DailyWalk(std::uint64_t key, const Instrument& inst, std::int64_t last_day, int window_days)
      : first_day_(last_day - window_days) {
    const double sd = inst.volatility / std::sqrt(kTradingDaysPerYear);
    const double level = std::log(inst.base_price);
    // Leaves at least 3000 days of walk before the window, so its first close has already moved
    // away from the base level. The cost of a walk grows with the days since this start.
    std::int64_t start = std::min(kEpochDay, first_day_ - 3000);
    double y = 0;
    log_close_.reserve(static_cast<std::size_t>(window_days) + 1);
    for (std::int64_t day = start; day <= last_day; ++day) {
      // On a weekend y stays as it was, so Saturday and Sunday store Friday's close.
      if (day > start && IsTradingDay(day)) y = kReversion * y + sd * Gauss(Key(key, kDaily, day));
      if (day >= first_day_) log_close_.push_back(level + y);
    }
  }

  // A day outside the window silently gets the nearest edge value, so callers must ask for a
  // window long enough.
  double LogClose(std::int64_t day) const {
    std::int64_t i = std::clamp<std::int64_t>(day - first_day_, 0, static_cast<std::int64_t>(log_close_.size()) - 1);
    return log_close_[static_cast<std::size_t>(i)];
  }

 private:
  std::int64_t first_day_;
  std::vector<double> log_close_;
};

// The session that a moment belongs to: today's once it has opened, else the last one before.
struct SessionPoint {
  std::int64_t day;
  bool live;
  std::int64_t tick;   // seconds since the open that have passed
  std::int64_t ticks;  // seconds in the whole session
};

// On FP, which opens at 08:00, Monday 07:00 gives Friday's finished session with tick equal to
// ticks, 30600. At the opening second tick is 0 and live is true; at the closing second live is
// already false.
SessionPoint Locate(const Exchange& ex, std::int64_t now) {
  std::int64_t today = DayOf(now);
  std::int64_t day = today;
  if (!IsTradingDay(day) || now < OpenTime(ex, day)) day = PreviousTradingDay(day);
  std::int64_t length = CloseTime(ex, day) - OpenTime(ex, day);
  bool live = day == today && now < CloseTime(ex, day);
  return {day, live, live ? now - OpenTime(ex, day) : length, length};
}

// One session's intraday path: a bridge from the open to the close, so that the last tick of a
// session is exactly the close that later days see.
struct IntradayPath {
  double open, last, high, low;
};

// Returns log prices. The open is the previous close plus a small overnight gap. The noise w - x *
// total is zero at both ends and widest at midday, where its deviation is 0.35 of a day's step.
IntradayPath WalkSession(std::uint64_t key, const Instrument& inst, const DailyWalk& walk, const SessionPoint& at) {
  const double sd = inst.volatility / std::sqrt(kTradingDaysPerYear);
  const double lo = walk.LogClose(PreviousTradingDay(at.day)) + 0.3 * sd * Gauss(Key(key, kGap, at.day));
  const double lc = walk.LogClose(at.day);
  const auto m = static_cast<double>(at.ticks);
  const double scale = 0.7 * sd / std::sqrt(m);
  double total = 0;
  // The bridge needs the sum of the whole session even when only part has passed; that also keeps
  // earlier ticks unchanged as time moves on.
  for (std::int64_t k = 1; k <= at.ticks; ++k) total += Gauss(Key(key, kTick, at.day, k));
  IntradayPath path{lo, lo, lo, lo};
  double w = 0;
  for (std::int64_t k = 1; k <= at.tick; ++k) {
    w += Gauss(Key(key, kTick, at.day, k));
    double x = static_cast<double>(k) / m;
    // The last tick takes lc itself, because rounding in the formula could miss it slightly.
    double l = k == at.ticks ? lc : lo + x * (lc - lo) + scale * (w - x * total);
    path.high = std::max(path.high, l);
    path.low = std::min(path.low, l);
    path.last = l;
  }
  return path;
}

// Expects an upper-case symbol. A missing or unknown suffix falls back to US, and so does IND,
// which has no exchange of its own.
Instrument SimulatedInstrument(const std::string& symbol, const FaultInfo& info) {
  Instrument inst;
  inst.symbol = symbol;
  std::size_t colon = symbol.rfind(':');
  std::string_view suffix = colon == std::string::npos ? std::string_view() : std::string_view(symbol).substr(colon + 1);
  std::uint64_t h = Mix(HashText(symbol));
  inst.kind = suffix == "IND" ? Kind::kIndex : Kind::kStock;
  inst.exchange = FindExchange(suffix);
  if (inst.exchange == nullptr) inst.exchange = FindExchange("US");
  inst.name = std::string(info.name_stem) + (inst.kind == Kind::kIndex ? " Index" : " Corp");
  inst.sector = inst.kind == Kind::kIndex ? "Test index" : "Test issue";
  double span = inst.kind == Kind::kIndex ? 8000 : 190;
  inst.base_price = (inst.kind == Kind::kIndex ? 1000 : 10) + span * Unit(h);
  inst.decimals = inst.kind == Kind::kIndex ? 2 : inst.exchange->decimals;
  // A market without decimals needs larger numbers, or one tick would be a big move: a base of 100
  // becomes 3000.
  if (inst.decimals == 0) inst.base_price *= 30;
  inst.volatility = 0.3;
  inst.avg_volume = inst.kind == Kind::kIndex ? 0 : 1.0e6;
  return inst;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool IsTradingDay(std::int64_t day) {
  int wd = Weekday(day);
  return wd != 0 && wd != 6;
}

std::int64_t PreviousTradingDay(std::int64_t day) {
  do {
    --day;
  } while (!IsTradingDay(day));
  return day;
}

// Rounds halves away from zero. A value such as -0.004 at two decimals rounds to zero ticks and
// prints "0.00" without a minus.
std::string FormatFixed(double value, int decimals, bool thousands, bool sign) {
  return FormatTicks(std::llround(value * static_cast<double>(Pow10(decimals))), decimals, thousands, sign);
}

Market::Market(std::uint64_t seed) : seed_(seed) {}

std::span<const Instrument> Market::instruments() const { return BundledInstruments(); }

const Instrument* Market::Find(std::string_view ticker) const {
  std::string upper = AsciiUpper(TrimBlanks(ticker));
  for (const Instrument& inst : BundledInstruments()) {
    if (inst.symbol == upper) return &inst;
  }
  return nullptr;
}

std::optional<Listing> Market::Resolve(std::string_view ticker) const {
  // Listed symbols are tried first, so a fault prefix can never hide a real instrument.
  if (const Instrument* listed = Find(ticker)) return Listing{*listed, Fault::kNone};
  std::string upper = AsciiUpper(TrimBlanks(ticker));
  if (upper.empty()) return std::nullopt;
  // A fault symbol is echoed on its page, so it is held to the shape of a real one.
  constexpr std::size_t kMaxFaultSymbol = 24;
  Fault fault = FaultForTicker(upper);
  if (fault == Fault::kNone || upper.size() > kMaxFaultSymbol) return std::nullopt;
  for (char c : upper) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '.' || c == '_';
    if (!ok) return std::nullopt;
  }
  return Listing{SimulatedInstrument(upper, *FindFault(fault)), fault};
}

Quote Market::QuoteAt(const Instrument& inst, std::int64_t now) const {
  const Exchange& ex = *inst.exchange;
  const SessionPoint at = Locate(ex, now);
  Quote quote;
  quote.session_day = at.day;
  quote.as_of = OpenTime(ex, at.day) + at.tick;
  quote.live = at.live;
  if (inst.never_traded) return quote;
  quote.traded = true;

  const std::uint64_t key = Mix(seed_ ^ HashText(inst.symbol));
  const DailyWalk walk(key, inst, at.day, kWindowDays);
  const IntradayPath path = WalkSession(key, inst, walk, at);
  const int dec = inst.decimals;
  const auto scale = static_cast<double>(Pow10(dec));
  // Prices are rounded before they are subtracted, so the change shown equals the difference of
  // the prices shown: 18425 - 18420 ticks gives "+0.05" and "+0.03%".
  auto ticks = [scale](double log_value) { return std::llround(std::exp(log_value) * scale); };

  const std::int64_t last = ticks(path.last);
  const std::int64_t prev = ticks(walk.LogClose(PreviousTradingDay(at.day)));
  const std::int64_t high = ticks(path.high);
  const std::int64_t low = ticks(path.low);
  // Starts from this session's extremes, then adds past closes only; highs and lows inside earlier
  // sessions do not count.
  std::int64_t high52 = high;
  std::int64_t low52 = low;
  for (std::int64_t day = at.day - 364; day < at.day; ++day) {
    if (!IsTradingDay(day)) continue;
    std::int64_t close = ticks(walk.LogClose(day));
    high52 = std::max(high52, close);
    low52 = std::min(low52, close);
  }
  std::int64_t year_ago = at.day - 365;
  if (!IsTradingDay(year_ago)) year_ago = PreviousTradingDay(year_ago);
  const std::int64_t base = ticks(walk.LogClose(year_ago));

  quote.last = static_cast<double>(last) / scale;
  quote.change_pct = 100.0 * static_cast<double>(last - prev) / static_cast<double>(prev);
  QuoteText& t = quote.text;
  t.price = FormatTicks(last, dec, true, false);
  t.change = FormatTicks(last - prev, dec, true, true);
  t.pct_change = FormatFixed(quote.change_pct, 2, false, true) + "%";
  t.open = FormatTicks(ticks(path.open), dec, true, false);
  t.high = FormatTicks(high, dec, true, false);
  t.low = FormatTicks(low, dec, true, false);
  t.high_52wk = FormatTicks(high52, dec, true, false);
  t.low_52wk = FormatTicks(low52, dec, true, false);
  t.return_1yr = FormatFixed(100.0 * static_cast<double>(last - base) / static_cast<double>(base), 2, false, true) + "%";
  quote.prev_close = FormatTicks(prev, dec, true, false);

  if (inst.kind == Kind::kStock) {
    // The -0.06 offsets the upward bias of exp, about 0.35^2 / 2, so the mean stays near
    // avg_volume.
    const double day_volume = inst.avg_volume * std::exp(0.35 * Gauss(Key(key, kVolume, at.day)) - 0.06);
    // More trade near the open and the close than at midday.
    const double x = static_cast<double>(at.tick) / static_cast<double>(at.ticks);
    // Runs from 0 to 1 and never falls. At a quarter of the session it is 0.298, so a day of
    // 1,000,000 shares shows 297,700 after rounding down to hundreds.
    const double share = x + 0.3 * std::sin(2 * std::numbers::pi * x) / (2 * std::numbers::pi);
    const auto volume = static_cast<std::int64_t>(day_volume * share / 100) * 100;
    t.volume = FormatTicks(volume, 0, true, false);
    if (at.live) {
      const double spread = 0.0006 + 0.0012 * Unit(Key(key, kSpread, 0));
      // At least one tick, so that bid and ask differ even for a cheap share: 187 ticks at a
      // spread of 0.001 would otherwise round to no gap.
      const std::int64_t half = std::max<std::int64_t>(1, std::llround(static_cast<double>(last) * spread / 2));
      t.bid = FormatTicks(last - half, dec, true, false);
      t.ask = FormatTicks(last + half, dec, true, false);
    }
  }
  return quote;
}

std::vector<HistoryPoint> Market::History(const Instrument& inst, std::int64_t now, int sessions) const {
  std::vector<HistoryPoint> points;
  if (inst.never_traded || sessions <= 0) return points;
  const SessionPoint at = Locate(*inst.exchange, now);
  const std::uint64_t key = Mix(seed_ ^ HashText(inst.symbol));
  // Turns sessions into calendar days with some spare: 30 sessions need a window of 52 days.
  const DailyWalk walk(key, inst, at.day, sessions * 7 / 5 + 10);
  std::int64_t day = at.day;
  for (int i = 0; i < sessions; ++i, day = PreviousTradingDay(day)) points.push_back({day, std::exp(walk.LogClose(day))});
  std::reverse(points.begin(), points.end());
  // The walk already holds the close this open session will end on, so the last point is replaced
  // by the current price.
  if (at.live) points.back().close = QuoteAt(inst, now).last;
  return points;
}

// Uses the day's final close even if the session is still running, so callers should ask only
// about finished ones. A log difference of 0.02 gives 2.02 percent.
double Market::SessionMovePct(const Instrument& inst, std::int64_t day) const {
  if (inst.never_traded) return 0;
  const std::uint64_t key = Mix(seed_ ^ HashText(inst.symbol));
  const DailyWalk walk(key, inst, day, 10);
  return 100.0 * (std::exp(walk.LogClose(day) - walk.LogClose(PreviousTradingDay(day))) - 1.0);
}

}  // namespace quotesite
