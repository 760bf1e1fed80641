// The stock properties' notices, texts and window.
#include "platform/comkit/stock_properties.h"

namespace vantrel::comkit {

// Only S_FALSE refuses; a failure code from the call still lets the change go ahead, as does
// having no notification point.
bool StockProperties::MayChange(DISPID dispid) const {
  return hooks_.notify == nullptr || FireOnRequestEdit(*hooks_.notify, dispid) != S_FALSE;
}

void StockProperties::Changed(DISPID dispid) const {
  if (hooks_.changed) hooks_.changed(dispid);
  if (hooks_.notify) FireOnChanged(*hooks_.notify, dispid);
}

HRESULT StockProperties::ChangeText(DISPID dispid, UniqueBstr& member, BSTR value) {
  // Copied before the sinks are asked, so running out of memory changes nothing and notifies
  // nobody. A null value leaves copy empty, which clears the member.
  UniqueBstr copy;
  if (value != nullptr) {
    // Taking the length from the BSTR keeps any NULs inside the text.
    copy.reset(SysAllocStringLen(value, SysStringLen(value)));
    if (!copy.get()) return E_OUTOFMEMORY;
  }
  if (!MayChange(dispid)) return S_FALSE;
  member = std::move(copy);
  Changed(dispid);
  return S_OK;
}

HRESULT StockProperties::CopyText(const UniqueBstr& member, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // A text never set reads back as a null BSTR with S_OK.
  if (!member.get()) return S_OK;
  *out = SysAllocStringLen(member.get(), SysStringLen(member.get()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT StockProperties::GetHWND(LONG* v) const {
  if (v == nullptr) return E_POINTER;
  const HWND window = hooks_.window ? hooks_.window() : nullptr;
  *v = static_cast<LONG>(reinterpret_cast<LONG_PTR>(window));
  return S_OK;
}

}  // namespace vantrel::comkit
