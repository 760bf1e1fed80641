// A row's details view: the details control of the other library, made by its ProgID and filled
// with one parse of the row's entry through ITessalyCtrl, by vtable slot.
#include <optional>
#include <string>

#include "platform/base/wformat.h"
#include "platform/com/classes.h"
#include "plugin/panel/format_grouped.h"
#include "plugin/panel/put_text.h"
#include "plugin/panel/quote_item.h"
#include "plugin/quotes/quote_entry.h"

namespace vantrel::panel {

namespace {

constexpr const char16_t* kNotAvailable = u"N.A.";

bool Missing(const QuoteValues& values, int slot) { return (values.naMask & SlotBit(slot)) != 0; }

// "N.A." for a value the page did not carry: price, change, bid and ask are put either way.
std::u16string PriceOrNa(const QuoteValues& values, int slot, double value) {
  return Missing(values, slot) ? std::u16string(kNotAvailable) : FormatWide(u"%.2f", value);
}

// Nothing for a value the page did not carry: the control keeps its own text for it.
std::optional<std::u16string> PriceIfPresent(const QuoteValues& values, int slot, double value) {
  if (Missing(values, slot)) return std::nullopt;
  return FormatWide(u"%.2f", value);
}

// The change and the percent change as one text, without plus signs: "-1.23(-0.45%)".
std::u16string ChangeText(const QuoteValues& values) {
  std::u16string text = PriceOrNa(values, kSlotChange, values.change);
  text += Missing(values, kSlotChangePercent) ? std::u16string(u"(N.A.)")
                                               : FormatWide(u"(%.2f%%)", values.changePercent);
  return text;
}

using TextPut = HRESULT (STDMETHODCALLTYPE ITessalyCtrl::*)(BSTR);

// A put the control may refuse: it then shows its own initial value, which is all we could do.
void PutOptional(ITessalyCtrl& control, TextPut put, const std::optional<std::u16string>& text) {
  if (text) PutText(control, put, *text);
}

// The control's flags are true as 1, which it reads as true as it does VARIANT_TRUE.
VARIANT_BOOL Flag(bool on) { return on ? VARIANT_BOOL{1} : VARIANT_BOOL{0}; }

void FillControl(ITessalyCtrl& control, const QuoteEntry& entry, const QuoteValues& values) {
  PutText(control, &ITessalyCtrl::put_symbol, entry.symbol);
  control.put_bIsIndex(Flag(entry.isIndex));
  PutText(control, &ITessalyCtrl::put_curprice, PriceOrNa(values, kSlotPrice, values.price));
  PutText(control, &ITessalyCtrl::put_pricechg, ChangeText(values));
  control.put_bpriceup(Flag(values.change >= 0));
  PutText(control, &ITessalyCtrl::put_bidprice, PriceOrNa(values, kSlotBid, values.bid));
  PutText(control, &ITessalyCtrl::put_askprice, PriceOrNa(values, kSlotAsk, values.ask));
  PutOptional(control, &ITessalyCtrl::put_openprice, PriceIfPresent(values, kSlotOpen, values.open));
  if (!Missing(values, kSlotVolume))
    PutText(control, &ITessalyCtrl::put_volume, FormatGrouped(FormatWide(u"%d", values.volume), 0));
  PutOptional(control, &ITessalyCtrl::put_highprice, PriceIfPresent(values, kSlotDayHigh, values.dayHigh));
  PutOptional(control, &ITessalyCtrl::put_lowprice, PriceIfPresent(values, kSlotDayLow, values.dayLow));
  PutOptional(control, &ITessalyCtrl::put_wk52high, PriceIfPresent(values, kSlotWeek52High, values.week52High));
  PutOptional(control, &ITessalyCtrl::put_wk52low, PriceIfPresent(values, kSlotWeek52Low, values.week52Low));
  PutOptional(control, &ITessalyCtrl::put_yearreturn, PriceIfPresent(values, kSlotYearReturn, values.yearReturn));
}

}  // namespace

STDMETHODIMP QuoteItem::CreateDetailsView(BSTR* title, long* flags, IUnknown** control, long /*reserved*/) {
  ComPtr<sb::IPanelItem> item;
  if (FAILED(QueryInterface(sb::IID_IPanelItem, item.put_void()))) return E_INVALIDARG;
  // Checked before anything is made, so that a refused call leaves nothing behind.
  if (title == nullptr || flags == nullptr || control == nullptr) return E_POINTER;
  // A row whose list was rebuilt has nothing to show; the host decides what it does instead.
  const QuoteEntry* entry = LiveEntry();
  if (entry == nullptr) return E_NOTIMPL;

  // An unregistered ProgID leaves CLSID_NULL, whose creation then fails with the reason.
  CLSID clsid = CLSID_NULL;
  CLSIDFromProgID(kDetailsControlProgId, &clsid);
  ComPtr<ITessalyCtrl> made;
  constexpr DWORD kContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
  const HRESULT hr = CoCreateInstance(clsid, nullptr, kContext, IID_ITessalyCtrl, made.put_void());
  if (FAILED(hr)) return hr;

  *title = nullptr;
  item->GetTitleLine(title);
  // One copy under the list's lock: the control shows the values of one parse.
  FillControl(*made, *entry, Snapshot(*entry));
  *flags = kDetailsViewFlags;
  *control = made.Detach();  // the host takes over this reference
  return S_OK;
}

}  // namespace vantrel::panel
