// SAFEARRAY: the automation array.
//
// Replaces: SafeArrayCreate, SafeArrayCreateVector, SafeArrayDestroy, SafeArrayPutElement,
// SafeArrayGetElement, SafeArrayPtrOfIndex, SafeArrayAccessData, SafeArrayUnaccessData,
// SafeArrayLock, SafeArrayUnlock, SafeArrayCopy, SafeArrayGetDim, SafeArrayGetElemsize,
// SafeArrayGetLBound, SafeArrayGetUBound and SafeArrayGetVartype. Elements of VT_VARIANT,
// VT_BSTR, VT_UNKNOWN and VT_DISPATCH are owned by the array (put copies in, get copies out,
// destroy frees them); the integer, boolean, error, floating-point, currency and date types are
// plain bytes. As on Windows, rgsabound holds the dimensions from the rightmost (fastest
// varying) one at index 0; SafeArrayCreate takes them leftmost first, and dimension numbers
// (GetLBound) count from 1 at the leftmost. Index vectors are given as rgsabound is stored:
// rgIndices[0] is the rightmost dimension's index.
// Leaves out: records, arrays with an IID, SafeArrayRedim, descriptors allocated apart from data.
// Fails: null from the creators for an unsupported type, no dimensions, or more than
// kMaxSafeArrayBytes of elements; E_INVALIDARG for a null array or pointer, DISP_E_BADINDEX for
// an index out of bounds or a dimension the array lacks, DISP_E_ARRAYISLOCKED when destroying one
// that is locked, E_UNEXPECTED for an unlock without a lock, E_OUTOFMEMORY.
#pragma once

#include "platform/base/unique_any.h"
#include "platform/com/variant.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};
using LPSAFEARRAYBOUND = SAFEARRAYBOUND*;

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  PVOID pvData;
  SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

constexpr USHORT FADF_AUTO = 0x0001;
constexpr USHORT FADF_STATIC = 0x0002;
constexpr USHORT FADF_EMBEDDED = 0x0004;
constexpr USHORT FADF_FIXEDSIZE = 0x0010;
constexpr USHORT FADF_RECORD = 0x0020;
constexpr USHORT FADF_HAVEIID = 0x0040;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

namespace vantrel {
constexpr std::size_t kMaxSafeArrayBytes = std::size_t{1} << 31;
}

extern "C" SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds);
extern "C" SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
extern "C" HRESULT SafeArrayDestroy(SAFEARRAY* array);
extern "C" HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
extern "C" HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
extern "C" HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, LONG* indices, void** element);
extern "C" HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
extern "C" HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
extern "C" HRESULT SafeArrayLock(SAFEARRAY* array);
extern "C" HRESULT SafeArrayUnlock(SAFEARRAY* array);
extern "C" HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);
extern "C" UINT SafeArrayGetDim(SAFEARRAY* array);
extern "C" UINT SafeArrayGetElemsize(SAFEARRAY* array);
extern "C" HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
extern "C" HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
extern "C" HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);

namespace vantrel {

// Owns one SAFEARRAY and destroys it.
using UniqueSafeArray = UniqueAny<SAFEARRAY*, SafeArrayDestroy>;

}  // namespace vantrel
