// VariantChangeType: the conversions between the types the system passes around.
#include <cstring>
#include <limits>
#include <string>

#include "platform/base/wstring.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"
#include "platform/com/variant_types.h"

namespace vantrel {

namespace {

// Converts a value from one tag to another through a scratch result. VariantChangeTypeEx checks
// both tags, borrows the value behind a reference and lets Convert choose a helper; dest is
// replaced once the result is finished. Numbers bound for an integer type pass through Integer, a
// sign with a 64-bit magnitude, so one template, Fits, does the range checks. The tag predicates
// and ValueSize also steer the clearing and copying in variant.cpp, so a change to the accepted
// tags affects ownership there as well.
bool IsBaseType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

// VT_VARIANT is accepted as an element although IsValidVariantType refuses it as a bare tag.
bool IsArrayElementType(VARTYPE vt) { return vt != VT_EMPTY && vt != VT_NULL && (IsBaseType(vt) || vt == VT_VARIANT); }

// VT_BOOL is not counted here; callers that accept booleans as numbers test for it separately.
bool IsInteger(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

// An integer of any of the VARIANT integer types, without losing the range of VT_UI8.
struct Integer {
  // Zero must stay non-negative, because Fits refuses a negative number for an unsigned type
  // whatever its magnitude.
  bool negative = false;
  ULONGLONG magnitude = 0;
};

Integer FromSigned(LONGLONG v) {
  // Adding 1 before negating keeps the most negative value in range: -9223372036854775808 becomes
  // 9223372036854775807, and the unsigned + 1 then gives magnitude 9223372036854775808.
  return v < 0 ? Integer{true, static_cast<ULONGLONG>(-(v + 1)) + 1} : Integer{false, static_cast<ULONGLONG>(v)};
}

Integer ReadInteger(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1:
      return FromSigned(v.cVal);
    case VT_UI1:
      return {false, v.bVal};
    case VT_I2:
      return FromSigned(v.iVal);
    case VT_UI2:
      return {false, v.uiVal};
    case VT_I4:
      return FromSigned(v.lVal);
    case VT_UI4:
      return {false, v.ulVal};
    case VT_I8:
      return FromSigned(v.llVal);
    case VT_UI8:
      return {false, v.ullVal};
    case VT_INT:
      return FromSigned(v.intVal);
    case VT_UINT:
      return {false, v.uintVal};
    case VT_BOOL:
      return FromSigned(v.boolVal);
    // Other tags would read as zero, so callers check the tag before calling.
    default:
      return {};
  }
}

// Stores n in out when T can represent it; otherwise returns false and leaves out unwritten.
template <class T>
bool Fits(const Integer& n, T& out) {
  using Limits = std::numeric_limits<T>;
  if (n.negative) {
    if constexpr (!Limits::is_signed) {
      return false;
    } else {
      // The magnitude of T's minimum, one more than its maximum. For a signed 8-bit T, -(-128 + 1)
      // + 1 is 128, so -128 fits and -129 does not.
      const ULONGLONG most = static_cast<ULONGLONG>(-(static_cast<LONGLONG>(Limits::min()) + 1)) + 1;
      if (n.magnitude > most) return false;
      // Negates without forming an unrepresentable positive value: magnitude 128 gives -127 - 1,
      // which is -128.
      out = static_cast<T>(-static_cast<LONGLONG>(n.magnitude - 1) - 1);
      return true;
    }
  }
  if (n.magnitude > static_cast<ULONGLONG>(Limits::max())) return false;
  out = static_cast<T>(n.magnitude);
  return true;
}

HRESULT WriteInteger(const Integer& n, VARTYPE vt, VARIANT& out) {
  bool ok = false;
  switch (vt) {
    case VT_I1:
      ok = Fits(n, out.cVal);
      break;
    case VT_UI1:
      ok = Fits(n, out.bVal);
      break;
    case VT_I2:
      ok = Fits(n, out.iVal);
      break;
    case VT_UI2:
      ok = Fits(n, out.uiVal);
      break;
    case VT_I4:
      ok = Fits(n, out.lVal);
      break;
    case VT_UI4:
      ok = Fits(n, out.ulVal);
      break;
    case VT_I8:
      ok = Fits(n, out.llVal);
      break;
    case VT_UI8:
      ok = Fits(n, out.ullVal);
      break;
    case VT_INT:
      ok = Fits(n, out.intVal);
      break;
    case VT_UINT:
      ok = Fits(n, out.uintVal);
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  if (!ok) return DISP_E_OVERFLOW;
  // The tag is set last, so a number that does not fit leaves out with the VT_EMPTY that Convert
  // gave it.
  out.vt = vt;
  return S_OK;
}

// Line breaks are not blanks, so a number followed by one is refused as text that is not a number.
constexpr bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Blanks are allowed around the number but not between sign and digits: " -5 " parses, "- 5" is a
// type mismatch, and so is text with no digits at all.
HRESULT ParseInteger(std::u16string_view text, Integer& n) {
  text = Trim(text);
  n = {};
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    n.negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  if (text.empty()) return DISP_E_TYPEMISMATCH;
  // Overflow is remembered rather than returned at once, so a later non-digit still makes the text
  // a type mismatch. Unsigned wraparound in the meantime is harmless because the magnitude is then
  // discarded.
  bool overflow = false;
  for (char16_t c : text) {
    if (!IsAsciiDigit(c)) return DISP_E_TYPEMISMATCH;
    const ULONGLONG digit = static_cast<ULONGLONG>(c - u'0');
    // Tests before multiplying. With 1844674407370955161 so far, a next digit of 5 gives exactly
    // the 64-bit maximum and passes, while 6 lowers the limit to 1844674407370955160 and
    // overflows.
    if (n.magnitude > (std::numeric_limits<ULONGLONG>::max() - digit) / 10) overflow = true;
    n.magnitude = n.magnitude * 10 + digit;
  }
  if (overflow) return DISP_E_OVERFLOW;
  // Lets "-0" convert to an unsigned type as 0 instead of overflowing.
  if (n.magnitude == 0) n.negative = false;
  return S_OK;
}

HRESULT MakeBstr(std::u16string_view text, VARIANT& out) {
  out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (out.bstrVal == nullptr) return E_OUTOFMEMORY;
  // Tagged after the allocation succeeds, so out does not claim a string it lacks.
  out.vt = VT_BSTR;
  return S_OK;
}

std::u16string IntegerText(const Integer& n) {
  std::u16string digits;
  ULONGLONG m = n.magnitude;
  // The body runs at least once, so zero yields "0" and not an empty string.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + m % 10));
    m /= 10;
  } while (m != 0);
  if (n.negative) digits.insert(digits.begin(), u'-');
  return digits;
}

HRESULT ToBstr(const VARIANT& v, USHORT flags, VARIANT& out) {
  if (v.vt == VT_EMPTY) return MakeBstr(u"", out);
  if (v.vt == VT_BOOL) {
    // Either flag selects the same English words. A nonzero boolVal counts as true, so a stored 1
    // is written as "True" or "-1".
    if ((flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) != 0) return MakeBstr(v.boolVal ? u"True" : u"False", out);
    return MakeBstr(v.boolVal ? u"-1" : u"0", out);
  }
  if (IsInteger(v.vt)) return MakeBstr(IntegerText(ReadInteger(v)), out);
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToBool(const VARIANT& v, VARIANT& out) {
  // Setting the tag before the outcome is known is harmless, as a boolean owns nothing to release.
  out.vt = VT_BOOL;
  if (v.vt == VT_EMPTY) {
    out.boolVal = VARIANT_FALSE;
    return S_OK;
  }
  if (IsInteger(v.vt)) {
    out.boolVal = ReadInteger(v).magnitude != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  if (v.vt == VT_BSTR) {
    const std::u16string_view text = Trim(BstrView(v.bstrVal));
    if (EqualsIgnoreCase(text, u"True")) {
      out.boolVal = VARIANT_TRUE;
      return S_OK;
    }
    if (EqualsIgnoreCase(text, u"False")) {
      out.boolVal = VARIANT_FALSE;
      return S_OK;
    }
    Integer n;
    const HRESULT hr = ParseInteger(text, n);
    // Digits too large for 64 bits are still a nonzero number, hence true; other parse errors are
    // passed on.
    if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? (out.boolVal = VARIANT_TRUE, S_OK) : hr;
    out.boolVal = n.magnitude != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToInteger(const VARIANT& v, VARTYPE vt, VARIANT& out) {
  // An empty value counts as 0, whereas an empty or blank string fails in ParseInteger.
  if (v.vt == VT_EMPTY) return WriteInteger({}, vt, out);
  if (IsInteger(v.vt) || v.vt == VT_BOOL) return WriteInteger(ReadInteger(v), vt, out);
  if (v.vt == VT_BSTR) {
    Integer n;
    const HRESULT hr = ParseInteger(BstrView(v.bstrVal), n);
    // Text meets two range checks: "300" parses but overflows VT_UI1 in WriteInteger, whose limit
    // there is 255.
    return FAILED(hr) ? hr : WriteInteger(n, vt, out);
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToInterface(const VARIANT& v, VARTYPE vt, VARIANT& out) {
  if (v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  out.vt = vt;
  out.punkVal = nullptr;
  // A null interface converts to a null one under the new tag.
  if (v.punkVal == nullptr) return S_OK;
  // The reference QueryInterface returns becomes out's own, so no AddRef follows.
  const HRESULT hr = v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                               reinterpret_cast<void**>(&out.punkVal));
  if (FAILED(hr)) {
    // Drops the interface tag so that the caller's VariantClear does not release a reference that
    // was not obtained.
    out.vt = VT_EMPTY;
    return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
  }
  return S_OK;
}

HRESULT Convert(const VARIANT& v, USHORT flags, VARTYPE vt, VARIANT& out);

// A dispatch object stands for its value property when a plain value is wanted.
HRESULT ConvertValueProperty(const VARIANT& v, USHORT flags, VARTYPE vt, VARIANT& out) {
  if (v.pdispVal == nullptr || (flags & VARIANT_NOVALUEPROP) != 0) return DISP_E_TYPEMISMATCH;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = v.pdispVal->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                                  nullptr, nullptr);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  VARIANT plain;
  // plain borrows from value, so value is cleared after the conversion and plain is not cleared at
  // all.
  if (!ReadThroughReference(value, plain)) {
    VariantClear(&value);
    return DISP_E_TYPEMISMATCH;
  }
  // The added flag limits the lookup to one level: an object whose value property is another
  // object gives a type mismatch instead of a further Invoke, which also stops an object that
  // returns itself.
  hr = Convert(plain, flags | VARIANT_NOVALUEPROP, vt, out);
  VariantClear(&value);
  return hr;
}

// The order of tests matters. Equal tags are copied first, which lets VT_NULL, arrays and
// floating-point values through unchanged and keeps an object from being replaced by its value
// property. Interface targets come before the property lookup, so VT_DISPATCH to VT_UNKNOWN
// queries the object. After that, null and array values have no conversion left.
HRESULT Convert(const VARIANT& v, USHORT flags, VARTYPE vt, VARIANT& out) {
  VariantInit(&out);
  if (vt == VT_EMPTY) return S_OK;
  if (vt == v.vt) return CopyVariantValue(out, v);
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) return ToInterface(v, vt, out);
  if (v.vt == VT_DISPATCH) return ConvertValueProperty(v, flags, vt, out);
  if (v.vt == VT_NULL || (v.vt & VT_ARRAY) != 0 || (vt & VT_ARRAY) != 0) return DISP_E_TYPEMISMATCH;
  if (vt == VT_BSTR) return ToBstr(v, flags, out);
  if (vt == VT_BOOL) return ToBool(v, out);
  if (IsInteger(vt)) return ToInteger(v, vt, out);
  return DISP_E_TYPEMISMATCH;
}

}  // namespace

std::size_t ValueSize(VARTYPE vt) {
  // A reference to an array points at a SAFEARRAY pointer, whatever the element type.
  if ((vt & VT_ARRAY) != 0) return sizeof(SAFEARRAY*);
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    case VT_R4:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    default:
      return 0;
  }
}

bool IsValidVariantType(VARTYPE vt) {
  const bool byref = (vt & VT_BYREF) != 0;
  const bool array = (vt & VT_ARRAY) != 0;
  const VARTYPE base = vt & VT_TYPEMASK;
  // Bits outside the two modifiers and the type mask, such as 0x1000 and 0x8000, make the tag
  // invalid.
  if ((vt & ~(VT_BYREF | VT_ARRAY | VT_TYPEMASK)) != 0) return false;
  // Covers arrays with and without VT_BYREF, so the branch below sees references to single values.
  if (array) return IsArrayElementType(base);
  if (byref) return base == VT_VARIANT || (IsBaseType(base) && base != VT_EMPTY && base != VT_NULL);
  return IsBaseType(base);
}

}  // namespace vantrel

extern "C" HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* source, LCID /*locale*/, USHORT flags,
                                       VARTYPE vt) {
  if (dest == nullptr || source == nullptr) return E_INVALIDARG;
  if (!vantrel::IsValidVariantType(source->vt)) return DISP_E_BADVARTYPE;
  // Tested before the tag is validated, so a VT_BYREF target is a type mismatch even when its base
  // type is unknown.
  if ((vt & VT_BYREF) != 0) return DISP_E_TYPEMISMATCH;
  if (!vantrel::IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
  VARIANT value;
  // value is a view into source and owns nothing, so no exit path clears it.
  if (!vantrel::ReadThroughReference(*source, value)) return E_INVALIDARG;
  VARIANT converted;
  const HRESULT hr = vantrel::Convert(value, flags, vt, converted);
  if (FAILED(hr)) {
    VariantClear(&converted);
    return hr;
  }
  // The result is complete before dest is cleared, so converting in place works.
  const HRESULT cleared = VariantClear(dest);
  if (FAILED(cleared)) {
    VariantClear(&converted);
    return cleared;
  }
  *dest = converted;
  return S_OK;
}

extern "C" HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT flags, VARTYPE vt) {
  return VariantChangeTypeEx(dest, source, LOCALE_USER_DEFAULT, flags, vt);
}
