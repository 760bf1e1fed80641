// VARIANT: the automation value.
//
// Replaces: VARIANT with its type tags, VariantInit, VariantClear, VariantCopy, VariantCopyInd
// and VariantChangeType(Ex). A VARIANT owns what it holds: VT_BSTR its string, VT_UNKNOWN and
// VT_DISPATCH one reference, VT_ARRAY its SAFEARRAY; a VT_BYREF value only points and owns
// nothing. Copies are deep (strings and arrays duplicated, interfaces AddRef'd).
// VariantChangeType converts among VT_EMPTY, VT_NULL, VT_BSTR, VT_BOOL and the integer types
// (VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_I8, VT_UI8, VT_INT, VT_UINT), VT_UNKNOWN and
// VT_DISPATCH (by QueryInterface; a dispatch object converts to a value through its DISPID_VALUE
// property), and VT_ARRAY | VT_VARIANT to itself; a VT_BYREF source is read through. Text is read
// and written in the classic locale: digits with an optional sign and surrounding blanks;
// booleans as "-1"/"0", or "True"/"False" with VARIANT_ALPHABOOL (both read back).
// Leaves out: conversions from or to floating point, currency, dates and decimals (their tags
// exist and copy, but convert with DISP_E_TYPEMISMATCH), records, and VariantTimeToSystemTime.
// Fails: DISP_E_BADVARTYPE for an unknown tag, DISP_E_TYPEMISMATCH for a conversion not covered,
// DISP_E_OVERFLOW for a number out of the target's range (VARIANT_TRUE is -1, so it overflows the
// unsigned types), E_OUTOFMEMORY. A failed VariantCopy leaves the destination VT_EMPTY; a failed
// VariantChangeType leaves it as it was.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"

struct SAFEARRAY;

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using DATE = double;
using FLOAT = float;
using DOUBLE = double;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  } s;
  LONGLONG int64;
};

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

// The record form's two pointers set the union's size, as on 64-bit Windows (24 bytes in all).
struct VariantRecord {
  PVOID pvRecord;
  PVOID pRecInfo;
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    CY* pcyVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    PVOID byref;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
    VariantRecord record;
  };
};
using LPVARIANT = VARIANT*;
using LPVARIANTARG = VARIANT*;
static_assert(sizeof(VARIANT) == 24);

// VariantChangeType(Ex) flags.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

extern "C" void VariantInit(VARIANTARG* v);
extern "C" HRESULT VariantClear(VARIANTARG* v);
// Clears dest, then copies source into it (deeply; a VT_BYREF value is copied as a pointer).
extern "C" HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source);
// As VariantCopy, but a VT_BYREF source is copied as the value it points at.
extern "C" HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* source);
// dest may be source (converted in place).
extern "C" HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT flags, VARTYPE vt);
extern "C" HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* source, LCID locale, USHORT flags,
                                       VARTYPE vt);

namespace vantrel {

// Owns one VARIANT and clears it.
class UniqueVariant {
 public:
  UniqueVariant() { VariantInit(&v_); }
  ~UniqueVariant() { VariantClear(&v_); }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;

  VARIANT* get() { return &v_; }
  const VARIANT* get() const { return &v_; }
  VARIANT* operator->() { return &v_; }
  const VARIANT* operator->() const { return &v_; }

 private:
  VARIANT v_;
};

}  // namespace vantrel
