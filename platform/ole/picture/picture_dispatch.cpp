// IPictureDisp: the picture's properties by DISPID, for late-bound callers.
#include "platform/base/wstring.h"
#include "platform/ole/picture/picture_object.h"
#include "platform/com/variant.h"

namespace vantrel::picture {
namespace {

struct Property {
  std::u16string_view name;
  DISPID id;
};
// GetIDsOfNames resolves against this table. Render has an id here, but Invoke has no case for it
// and answers DISP_E_MEMBERNOTFOUND.
constexpr Property kProperties[] = {{u"Handle", DISPID_PICT_HANDLE}, {u"hPal", DISPID_PICT_HPAL},
                                    {u"Type", DISPID_PICT_TYPE},     {u"Width", DISPID_PICT_WIDTH},
                                    {u"Height", DISPID_PICT_HEIGHT}, {u"Render", DISPID_PICT_RENDER}};

}  // namespace

// There is no type library for the picture: callers go by name or by the known DISPIDs.
STDMETHODIMP PictureObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP PictureObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  // With a count of 0, no index is valid.
  return DISP_E_BADINDEX;
}

STDMETHODIMP PictureObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  // Every slot gets a value first, so the caller never reads an unset id, even after a failure.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  // Only the member name is known; named arguments are not.
  if (names[0] != nullptr) {
    // Case is ignored, so "width" gives DISPID_PICT_WIDTH, 4.
    for (const Property& p : kProperties)
      if (EqualsIgnoreCase(names[0], p.name)) ids[0] = p.id;
  }
  // One unknown name fails the call but keeps what was found: "Width" with one named argument
  // gives the ids 4 and DISPID_UNKNOWN, and DISP_E_UNKNOWNNAME.
  for (UINT i = 0; i < count; ++i)
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  return hr;
}

STDMETHODIMP PictureObject::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT* argumentError) {
  if (params == nullptr) return E_INVALIDARG;
  // Tested before the get, so a call with both flags is a put. hPal is the only property that can
  // be set.
  if ((flags & DISPATCH_PROPERTYPUT) != 0) {
    if (member != DISPID_PICT_HPAL) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    VARIANT value;
    VariantInit(&value);
    // Accepts whatever converts to a 32-bit integer, such as a VT_I2 or a numeric string. The
    // converted value owns no memory and needs no VariantClear.
    if (FAILED(VariantChangeType(&value, &params->rgvarg[0], 0, VT_I4))) {
      // The index in rgvarg of the argument at fault, here the only one.
      if (argumentError != nullptr) *argumentError = 0;
      return DISP_E_TYPEMISMATCH;
    }
    return set_hPal(static_cast<OLE_HANDLE>(value.lVal));
  }
  // Get combined with DISPATCH_METHOD passes, as some late-bound callers send both; a method call
  // alone does not.
  if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
  if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = S_OK;
  switch (member) {
    case DISPID_PICT_HANDLE:
    case DISPID_PICT_HPAL: {
      OLE_HANDLE handle = 0;
      hr = member == DISPID_PICT_HANDLE ? get_Handle(&handle) : get_hPal(&handle);
      value.vt = VT_I4;
      // A handle with its top bit set reads as a negative number; the cast in the put branch turns
      // it back into the same handle.
      value.lVal = static_cast<LONG>(handle);
      break;
    }
    case DISPID_PICT_TYPE:
      value.vt = VT_I2;
      hr = get_Type(&value.iVal);
      break;
    case DISPID_PICT_WIDTH:
      value.vt = VT_I4;
      hr = get_Width(&value.lVal);
      break;
    case DISPID_PICT_HEIGHT:
      value.vt = VT_I4;
      hr = get_Height(&value.lVal);
      break;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
  // The value holds only a number, so a plain struct copy is enough. A caller may pass no result,
  // and a failed getter leaves the caller's untouched.
  if (SUCCEEDED(hr) && result != nullptr) *result = value;
  return hr;
}

}  // namespace vantrel::picture
