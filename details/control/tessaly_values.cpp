/*
 * Holds the quote as ANSI strings and converts at the BSTR boundary in both directions. A put
 * converts into a local string first and swaps it in as the last step, so a failure leaves the old
 * value. Plain fields are replaced whole, while a range bound is merged into the text it shares
 * with its partner. Memory exceptions become HRESULTs here and do not reach the COM caller.
 */
#include "details/control/tessaly_values.h"

#include <new>

#include "platform/base/codepage.h"

namespace vantrel::details {

namespace {

// The BSTR in the thread's ANSI code page; false when it would pass kMaxPutBytes. Every UTF-16
// unit makes at least one byte, so a longer BSTR is refused before it is converted.
bool ToAnsi(BSTR value, std::string& ansi) {
  // SysStringLen gives 0 for a null BSTR, so null and empty take the same path.
  const UINT length = SysStringLen(value);
  if (length == 0) {
    ansi.clear();
    return true;
  }
  // This limit also keeps the cast to int below in range.
  if (length > kMaxPutBytes) return false;
  const int wideLength = static_cast<int>(length);
  // The first call only measures. Because the length is passed explicitly, no terminator is
  // counted and embedded nulls are converted too.
  const int needed = WideCharToMultiByte(CP_THREAD_ACP, 0, value, wideLength, nullptr, 0, nullptr, nullptr);
  if (needed <= 0 || static_cast<std::size_t>(needed) > kMaxPutBytes) return false;
  ansi.resize(static_cast<std::size_t>(needed));
  return WideCharToMultiByte(CP_THREAD_ACP, 0, value, wideLength, ansi.data(), needed, nullptr, nullptr) == needed;
}

// The out value is nulled before the conversion, so a failed get leaves no stale pointer behind.
// On success the caller owns the BSTR and must free it.
HRESULT CopyOut(std::string_view text, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  try {
    const std::u16string wide = AnsiToWide(text);
    *value = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// The placeholder must not be empty, or the search would stop advancing. Filling "{LOW}" with
// "12.5" in "{LOW} - {HIGH}" matches at 0, appends "12.5", moves from to 5 and then adds the tail,
// giving "12.5 - {HIGH}".
bool FillPlaceholder(std::string_view text, std::string_view placeholder, std::string_view value,
                     std::size_t maxSize, std::string& result) {
  // Windows-1252, the only ANSI code page here, is single-byte: a byte search is a character
  // search, and no trail byte can look like a brace.
  std::string filled;
  std::size_t from = 0;
  for (std::size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
    // Checked before appending, so filled itself never grows past maxSize.
    if (filled.size() + (at - from) + value.size() > maxSize) return false;
    filled.append(text, from, at - from);
    filled.append(value);
    from = at + placeholder.size();
  }
  // With no match from is still 0, so the whole text is copied and the call succeeds.
  if (filled.size() + (text.size() - from) > maxSize) return false;
  filled.append(text, from);
  result = std::move(filled);
  return true;
}

// Values is deduced as const or non-const, so Text and PutText share one mapping from field to
// member.
template <class Values>
auto& TessalyValues::StoredIn(Values& values, TextField field) {
  switch (field) {
    case TextField::Symbol: return values.symbol_;
    case TextField::CurPrice: return values.curprice_;
    case TextField::PriceChg: return values.pricechg_;
    case TextField::Volume: return values.volume_;
    case TextField::OpenPrice: return values.openprice_;
    case TextField::BidPrice: return values.bidprice_;
    case TextField::AskPrice: return values.askprice_;
    case TextField::YearReturn: break;
  }
  return values.yearreturn_;
}

// Both bounds of a pair lead to the same string, so getting the low or the high returns the same
// text.
template <class Values>
auto& TessalyValues::RangeIn(Values& values, RangeBound bound) {
  return bound == RangeBound::LowPrice || bound == RangeBound::HighPrice ? values.dayrange_ : values.wk52range_;
}

const std::string& TessalyValues::Text(TextField field) const { return StoredIn(*this, field); }

HRESULT TessalyValues::PutText(TextField field, BSTR value) {
  try {
    std::string ansi;
    if (!ToAnsi(value, ansi)) return E_OUTOFMEMORY;
    // The swap cannot throw, so nothing can fail once the stored text changes.
    StoredIn(*this, field).swap(ansi);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// Putting low "10" and then high "12" turns "{LOW} - {HIGH}" into "10 - {HIGH}" and then "10 -
// 12". A further put of low "11" leaves that text as it is and still returns S_OK.
HRESULT TessalyValues::PutBound(RangeBound bound, BSTR value) {
  const std::string_view placeholder =
      bound == RangeBound::LowPrice || bound == RangeBound::Wk52Low ? kLowPlaceholder : kHighPlaceholder;
  try {
    std::string ansi;
    std::string filled;
    if (!ToAnsi(value, ansi)) return E_OUTOFMEMORY;
    std::string& range = RangeIn(*this, bound);
    if (!FillPlaceholder(range, placeholder, ansi, kMaxRangeBytes, filled)) return E_OUTOFMEMORY;
    range.swap(filled);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// VARIANT_TRUE is stored as -1, so test flags against zero, not against 1.
HRESULT TessalyValues::PutFlag(FlagField flag, VARIANT_BOOL value) {
  (flag == FlagField::PriceUp ? bpriceup_ : bIsIndex_) = static_cast<LONG>(value);
  return S_OK;
}

HRESULT TessalyValues::GetText(TextField field, BSTR* value) const { return CopyOut(Text(field), value); }

HRESULT TessalyValues::GetBound(RangeBound bound, BSTR* value) const {
  return CopyOut(RangeIn(*this, bound), value);
}

}  // namespace vantrel::details
