// VariantInit, VariantClear and the copies; the conversions are in variant_change.cpp.
#include "platform/com/variant.h"

#include <cstring>

#include "platform/com/safearray.h"
#include "platform/com/variant_types.h"

// Ends, duplicates and dereferences automation values, with the vt tag alone deciding what the
// union owns. Both copy functions build a complete deep copy in a local through CopyVariantValue,
// clear the destination, then hand the local over by plain assignment, so ownership moves without
// another AddRef or allocation. VariantCopyInd first takes a borrowed view through
// ReadThroughReference, and that view must not be cleared. Clearing resets the tag and reserved
// words but leaves the union's old bytes, so the payload means nothing once vt is VT_EMPTY.
extern "C" void VariantInit(VARIANTARG* v) {
  if (v == nullptr) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
}

extern "C" HRESULT VariantClear(VARIANTARG* v) {
  if (v == nullptr) return E_INVALIDARG;
  if (!vantrel::IsValidVariantType(v->vt)) return DISP_E_BADVARTYPE;
  if ((v->vt & VT_BYREF) == 0) {
    if ((v->vt & VT_ARRAY) != 0) {
      // If the array cannot be destroyed, v keeps its tag and pointer and still owns the array.
      const HRESULT hr = SafeArrayDestroy(v->parray);
      if (FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if (v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) {
      if (v->punkVal != nullptr) v->punkVal->Release();
    }
  }
  VariantInit(v);
  return S_OK;
}

namespace vantrel {

HRESULT CopyVariantValue(VARIANT& out, const VARIANT& source) {
  if (!IsValidVariantType(source.vt)) return DISP_E_BADVARTYPE;
  std::memcpy(&out, &source, sizeof(VARIANT));
  if ((source.vt & VT_BYREF) != 0) return S_OK;
  if ((source.vt & VT_ARRAY) != 0) return SafeArrayCopy(source.parray, &out.parray);
  if (source.vt == VT_BSTR && source.bstrVal != nullptr) {
    // Copying by byte length preserves embedded nulls and an odd trailing byte; a null string
    // stays null through the memcpy above.
    out.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source.bstrVal), SysStringByteLen(source.bstrVal));
    if (out.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else if ((source.vt == VT_UNKNOWN || source.vt == VT_DISPATCH) && source.punkVal != nullptr) {
    source.punkVal->AddRef();
  }
  return S_OK;
}

bool ReadThroughReference(const VARIANT& source, VARIANT& value) {
  VariantInit(&value);
  if ((source.vt & VT_BYREF) == 0) {
    value = source;
    return true;
  }
  const VARTYPE vt = source.vt & ~VT_BYREF;
  if (source.byref == nullptr) return false;
  if (vt == VT_VARIANT) {
    // One level only: a reference to a reference is malformed.
    if ((source.pvarVal->vt & VT_BYREF) != 0) return false;
    value = *source.pvarVal;
    return true;
  }
  const std::size_t size = ValueSize(vt);
  if (size == 0) return false;
  value.vt = vt;
  // The union members share one address, so writing size bytes at llVal fills whichever member vt
  // selects; the result borrows any pointer it reads.
  std::memcpy(&value.llVal, source.byref, size);
  return true;
}

}  // namespace vantrel

extern "C" HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source) {
  if (dest == nullptr || source == nullptr) return E_INVALIDARG;
  if (dest == source) return S_OK;
  VARIANT copy;
  const HRESULT hr = vantrel::CopyVariantValue(copy, *source);
  if (FAILED(hr)) {
    // A bad source tag leaves dest untouched, while other copy failures clear it; VariantCopyInd
    // leaves dest alone in both cases.
    if (hr != DISP_E_BADVARTYPE) VariantClear(dest);
    return hr;
  }
  // The copy is complete before dest is cleared: source may live inside what dest holds.
  const HRESULT cleared = VariantClear(dest);
  if (FAILED(cleared)) {
    VariantClear(&copy);
    return cleared;
  }
  *dest = copy;
  return S_OK;
}

extern "C" HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* source) {
  if (dest == nullptr || source == nullptr) return E_INVALIDARG;
  if (!vantrel::IsValidVariantType(source->vt)) return DISP_E_BADVARTYPE;
  VARIANT value;
  if (!vantrel::ReadThroughReference(*source, value)) return E_INVALIDARG;
  VARIANT copy;
  const HRESULT hr = vantrel::CopyVariantValue(copy, value);
  if (FAILED(hr)) return hr;
  const HRESULT cleared = VariantClear(dest);
  if (FAILED(cleared)) {
    VariantClear(&copy);
    return cleared;
  }
  *dest = copy;
  return S_OK;
}
