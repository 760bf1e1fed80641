// The details control's stored values: what the client puts, kept as ANSI text until the panel
// is built from it.
//
// Text puts convert the BSTR to the thread's ANSI code page (characters it lacks become its
// default character; a null or empty BSTR stores ""). The four range bounds have no store of
// their own: each put fills its placeholder ("{LOW}" or "{HIGH}") wherever it stands in its range
// text, left to right, resuming after the inserted value, and the range text is never reset, so
// a bound's second put finds nothing to fill. The flags keep the VARIANT_BOOL sign-extended;
// any non-zero value is true.
// Gets: symbol and the other text fields return a copy of the stored text; a range bound returns
// the range text it went into (the bound itself is not kept); null and E_OUTOFMEMORY when the
// BSTR cannot be made.
// Fails: E_OUTOFMEMORY, leaving the stored value as it was, when a put's text would pass
// kMaxPutBytes (checked before anything changes), when filling would make a range text pass
// kMaxRangeBytes (a value can carry the other bound's placeholder, so filling in turns could
// otherwise grow a range without end), or when memory runs out. E_POINTER for a null out
// parameter. Apartment-threaded like the control: no locks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/wintypes.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

namespace vantrel::details {

inline constexpr std::size_t kMaxPutBytes = 4096;
inline constexpr std::size_t kMaxRangeBytes = 4 * kMaxPutBytes;

inline constexpr std::string_view kNotAvailable = "N.A.";
inline constexpr std::string_view kRangeTemplate = "{LOW} - {HIGH}";
inline constexpr std::string_view kLowPlaceholder = "{LOW}";
inline constexpr std::string_view kHighPlaceholder = "{HIGH}";

// The text properties stored as they are put.
enum class TextField { Symbol, CurPrice, PriceChg, Volume, OpenPrice, BidPrice, AskPrice, YearReturn };
// The bounds filled into a range text.
enum class RangeBound { LowPrice, HighPrice, Wk52Low, Wk52High };
enum class FlagField { PriceUp, IsIndex };

class TessalyValues {
 public:
  HRESULT PutText(TextField field, BSTR value);
  HRESULT PutBound(RangeBound bound, BSTR value);
  HRESULT PutFlag(FlagField flag, VARIANT_BOOL value);
  HRESULT GetText(TextField field, BSTR* value) const;
  HRESULT GetBound(RangeBound bound, BSTR* value) const;

  const std::string& Text(TextField field) const;
  const std::string& DayRange() const { return dayrange_; }
  const std::string& Wk52Range() const { return wk52range_; }
  LONG FlagValue(FlagField flag) const { return flag == FlagField::PriceUp ? bpriceup_ : bIsIndex_; }
  bool PriceUp() const { return bpriceup_ != 0; }
  bool IsIndex() const { return bIsIndex_ != 0; }

 private:
  // The field's store, const or not as the values are.
  template <class Values>
  static auto& StoredIn(Values& values, TextField field);
  template <class Values>
  static auto& RangeIn(Values& values, RangeBound bound);

  std::string symbol_;
  std::string curprice_{kNotAvailable};
  std::string pricechg_{"N.A.(N.A)"};
  std::string volume_{kNotAvailable};
  std::string openprice_{kNotAvailable};
  std::string dayrange_{kRangeTemplate};
  std::string bidprice_{kNotAvailable};
  std::string askprice_{kNotAvailable};
  std::string wk52range_{kRangeTemplate};
  std::string yearreturn_{kNotAvailable};
  LONG bpriceup_ = 1;
  LONG bIsIndex_ = 0;
};

// The text with every occurrence of placeholder replaced by value, scanning left to right and
// resuming after each inserted value; false (and result untouched) when it would pass maxSize.
bool FillPlaceholder(std::string_view text, std::string_view placeholder, std::string_view value,
                     std::size_t maxSize, std::string& result);

}  // namespace vantrel::details
