/*
 * Builds and handles arrays held as two heap blocks: a descriptor with a hidden type header in
 * front, and the element data. Both creators and the copy go through Allocate, which writes the
 * type that later calls read back with TypeOf. Element access turns an index vector into a byte
 * offset, then CopyElement and ClearElement apply the ownership rules of that type. The lock count
 * lives in the descriptor and is checked when the array is destroyed.
 */
#include "platform/com/safearray.h"

#include "platform/com/variant_types.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The descriptor is preceded by a hidden header holding the element type, as FADF_HAVEVARTYPE
// promises (the type sits in the four bytes just before the descriptor).
constexpr std::size_t kHeader = 16;

// An element is a plain value or a whole VARIANT; an array is never an element.
std::size_t ElementSize(VARTYPE vt) {
  // Size 0 means the type is refused; Allocate then returns null.
  if (vt == VT_VARIANT) return sizeof(VARIANT);
  if ((vt & VT_ARRAY) != 0) return 0;
  return vantrel::ValueSize(vt);
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
      return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
      return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
      return FADF_HAVEVARTYPE;
  }
}

// Valid only for a descriptor made by Allocate, since it reads memory in front of the pointer.
VARTYPE TypeOf(const SAFEARRAY* a) {
  DWORD vt;
  std::memcpy(&vt, reinterpret_cast<const unsigned char*>(a) - sizeof vt, sizeof vt);
  return static_cast<VARTYPE>(vt);
}

// SAFEARRAY already contains one bound, so dims - 1 more are added. dims must be at least 1, or
// the subtraction wraps.
std::size_t DescriptorBytes(UINT dims) { return sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND); }

// Element count, or false when it overflows the maximum.
bool CountElements(const SAFEARRAY* a, std::size_t& count) {
  count = 1;
  for (UINT i = 0; i < a->cDims; ++i) {
    const std::size_t n = a->rgsabound[i].cElements;
    // Dividing the limit avoids a product that could wrap. A dimension of 0 elements skips the
    // division and makes the count 0.
    if (n != 0 && count > vantrel::kMaxSafeArrayBytes / n) return false;
    count *= n;
  }
  // The loop limits the element count, this the bytes: with 8-byte elements at most 2^31 / 8 =
  // 268435456 elements pass.
  return count <= vantrel::kMaxSafeArrayBytes / (a->cbElements == 0 ? 1 : a->cbElements);
}

// The result of CountElements can be ignored because Allocate refuses bounds that fail it.
std::size_t CountOf(const SAFEARRAY* a) {
  std::size_t count = 0;
  CountElements(a, count);
  return count;
}

// Steps back to the address calloc returned. The element data is a separate block and must be
// freed before this, while pvData can still be read.
void FreeDescriptor(SAFEARRAY* a) { std::free(reinterpret_cast<unsigned char*>(a) - kHeader); }

// An array with its descriptor and zeroed data (null BSTRs and interfaces, VT_EMPTY variants).
// bounds are in descriptor order (rightmost dimension first).
SAFEARRAY* Allocate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
  const std::size_t size = ElementSize(vt);
  if (size == 0 || dims == 0 || dims > 0xFFFF || bounds == nullptr) return nullptr;
  auto* block = static_cast<unsigned char*>(std::calloc(1, kHeader + DescriptorBytes(dims)));
  if (block == nullptr) return nullptr;
  const DWORD type = vt;
  std::memcpy(block + kHeader - sizeof type, &type, sizeof type);
  auto* a = reinterpret_cast<SAFEARRAY*>(block + kHeader);
  a->cDims = static_cast<USHORT>(dims);
  a->fFeatures = FeaturesOf(vt);
  a->cbElements = static_cast<ULONG>(size);
  std::memcpy(a->rgsabound, bounds, dims * sizeof(SAFEARRAYBOUND));
  std::size_t count = 0;
  // Needs cDims, cbElements and the bounds, so it runs only after they are filled in.
  if (!CountElements(a, count)) {
    FreeDescriptor(a);
    return nullptr;
  }
  // An empty array still gets room for one element, so a null pointer here always means that
  // memory ran out.
  a->pvData = std::calloc(count == 0 ? 1 : count, size);
  if (a->pvData == nullptr) {
    FreeDescriptor(a);
    return nullptr;
  }
  return a;
}

// Releases what the element owns; plain values own nothing and keep their bytes.
void ClearElement(VARTYPE vt, void* element) {
  switch (vt) {
    case VT_BSTR: {
      BSTR* s = static_cast<BSTR*>(element);
      SysFreeString(*s);
      *s = nullptr;
      break;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown** p = static_cast<IUnknown**>(element);
      if (*p != nullptr) (*p)->Release();
      *p = nullptr;
      break;
    }
    case VT_VARIANT:
      VariantClear(static_cast<VARIANT*>(element));
      break;
    default:
      break;
  }
}

// Copies one element into an empty (zeroed) destination element.
HRESULT CopyElement(VARTYPE vt, void* dest, const void* source, std::size_t size) {
  switch (vt) {
    case VT_BSTR: {
      const BSTR s = *static_cast<const BSTR*>(source);
      BSTR copy = nullptr;
      if (s != nullptr) {
        // Copying by byte length keeps embedded nulls and odd lengths, which a copy up to the
        // terminator would lose.
        copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s));
        if (copy == nullptr) return E_OUTOFMEMORY;
      }
      *static_cast<BSTR*>(dest) = copy;
      return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* p = *static_cast<IUnknown* const*>(source);
      if (p != nullptr) p->AddRef();
      *static_cast<IUnknown**>(dest) = p;
      return S_OK;
    }
    case VT_VARIANT:
      // SafeArrayGetElement passes caller memory that may hold anything, so the destination is
      // made a valid empty VARIANT before VariantCopy sees it.
      VariantInit(static_cast<VARIANT*>(dest));
      return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(source));
    default:
      std::memcpy(dest, source, size);
      return S_OK;
  }
}

void ClearAll(SAFEARRAY* a) {
  const VARTYPE vt = TypeOf(a);
  const std::size_t count = CountOf(a);
  auto* data = static_cast<unsigned char*>(a->pvData);
  for (std::size_t i = 0; i < count; ++i) ClearElement(vt, data + i * a->cbElements);
}

// Stride grows by each dimension's size, starting at the rightmost. With bounds of 3 elements from
// 1 and 2 elements from 0, indices {2, 1} give 1 * 1 + 1 * 3 = 4, or byte 16 for 4-byte elements.
HRESULT Offset(const SAFEARRAY* a, const LONG* indices, std::size_t& offset) {
  if (a == nullptr || indices == nullptr) return E_INVALIDARG;
  offset = 0;
  std::size_t stride = 1;
  for (UINT k = 0; k < a->cDims; ++k) {
    const SAFEARRAYBOUND& b = a->rgsabound[k];
    // Widened to 64 bits, as the difference of two LONGs may not fit in a LONG.
    const LONGLONG relative = static_cast<LONGLONG>(indices[k]) - b.lLbound;
    if (relative < 0 || relative >= static_cast<LONGLONG>(b.cElements)) return DISP_E_BADINDEX;
    offset += static_cast<std::size_t>(relative) * stride;
    stride *= b.cElements;
  }
  offset *= a->cbElements;
  return S_OK;
}

HRESULT BoundOf(SAFEARRAY* a, UINT dim, const SAFEARRAYBOUND*& bound) {
  if (a == nullptr) return E_INVALIDARG;
  if (dim == 0 || dim > a->cDims) return DISP_E_BADINDEX;
  // Dimension numbers run opposite to storage: of three dimensions, number 1 is at index 2 and
  // number 3 at index 0.
  bound = &a->rgsabound[a->cDims - dim];
  return S_OK;
}

}  // namespace

extern "C" SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds) {
  if (dims == 0 || dims > 64 || bounds == nullptr) return nullptr;
  SAFEARRAYBOUND stored[64];
  // Reverses the caller's leftmost-first order: 2 rows by 3 columns is stored as {3, 2}.
  for (UINT i = 0; i < dims; ++i) stored[i] = bounds[dims - 1 - i];
  return Allocate(vt, dims, stored);
}

extern "C" SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  const SAFEARRAYBOUND bound{elements, lowerBound};
  return Allocate(vt, 1, &bound);
}

extern "C" HRESULT SafeArrayDestroy(SAFEARRAY* a) {
  if (a == nullptr) return S_OK;
  if (a->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  // Elements go first, since clearing them needs the type, the bounds and the data that the next
  // two calls free.
  ClearAll(a);
  std::free(a->pvData);
  FreeDescriptor(a);
  return S_OK;
}

// Gives a pointer into the array's own data, without copying or locking; it is dangling once the
// array is destroyed.
extern "C" HRESULT SafeArrayPtrOfIndex(SAFEARRAY* a, LONG* indices, void** element) {
  if (element == nullptr) return E_INVALIDARG;
  std::size_t offset = 0;
  const HRESULT hr = Offset(a, indices, offset);
  if (FAILED(hr)) return hr;
  *element = static_cast<unsigned char*>(a->pvData) + offset;
  return S_OK;
}

extern "C" HRESULT SafeArrayPutElement(SAFEARRAY* a, LONG* indices, void* value) {
  std::size_t offset = 0;
  HRESULT hr = Offset(a, indices, offset);
  if (FAILED(hr)) return hr;
  const VARTYPE vt = TypeOf(a);
  // Interfaces and strings are passed as themselves, every other type by address.
  const bool direct = vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH;
  if (value == nullptr && !direct) return E_INVALIDARG;
  unsigned char fresh[sizeof(VARIANT)] = {};
  // For a direct type the parameter itself holds the element, so its address stands in for a
  // pointer to the source. A null string or interface is stored as null.
  hr = direct ? CopyElement(vt, fresh, &value, a->cbElements) : CopyElement(vt, fresh, value, a->cbElements);
  if (FAILED(hr)) return hr;
  void* element = static_cast<unsigned char*>(a->pvData) + offset;
  // The old element is cleared only after the copy succeeded, so a failure leaves it intact, and
  // an element can be replaced by its own value.
  ClearElement(vt, element);
  // Moves ownership from fresh into the array bit by bit; fresh must not be cleared afterwards.
  std::memcpy(element, fresh, a->cbElements);
  return S_OK;
}

extern "C" HRESULT SafeArrayGetElement(SAFEARRAY* a, LONG* indices, void* value) {
  if (value == nullptr) return E_INVALIDARG;
  std::size_t offset = 0;
  const HRESULT hr = Offset(a, indices, offset);
  if (FAILED(hr)) return hr;
  // The old content of value is overwritten without being freed, and the caller owns the copy.
  return CopyElement(TypeOf(a), value, static_cast<unsigned char*>(a->pvData) + offset, a->cbElements);
}

// Only counts: it blocks no other thread and does not stop elements being changed, but
// SafeArrayDestroy refuses while the count is above 0.
extern "C" HRESULT SafeArrayLock(SAFEARRAY* a) {
  if (a == nullptr) return E_INVALIDARG;
  // One more would wrap the count to 0 and make a locked array look unlocked.
  if (a->cLocks == 0xFFFFFFFFu) return E_UNEXPECTED;
  ++a->cLocks;
  return S_OK;
}

extern "C" HRESULT SafeArrayUnlock(SAFEARRAY* a) {
  if (a == nullptr) return E_INVALIDARG;
  if (a->cLocks == 0) return E_UNEXPECTED;
  --a->cLocks;
  return S_OK;
}

// Each success adds a lock that SafeArrayUnaccessData must drop before the array can be destroyed.
extern "C" HRESULT SafeArrayAccessData(SAFEARRAY* a, void** data) {
  if (a == nullptr || data == nullptr) return E_INVALIDARG;
  const HRESULT hr = SafeArrayLock(a);
  if (FAILED(hr)) return hr;
  *data = a->pvData;
  return S_OK;
}

extern "C" HRESULT SafeArrayUnaccessData(SAFEARRAY* a) { return SafeArrayUnlock(a); }

extern "C" HRESULT SafeArrayCopy(SAFEARRAY* a, SAFEARRAY** copy) {
  if (copy == nullptr) return E_INVALIDARG;
  *copy = nullptr;
  if (a == nullptr) return S_OK;
  const VARTYPE vt = TypeOf(a);
  // The bounds are already in descriptor order, so they go straight to Allocate; SafeArrayCreate
  // would reverse them. The copy starts with no locks.
  vantrel::UniqueSafeArray out(Allocate(vt, a->cDims, a->rgsabound));
  if (!out) return E_OUTOFMEMORY;
  const std::size_t count = CountOf(a);
  const auto* from = static_cast<const unsigned char*>(a->pvData);
  auto* to = static_cast<unsigned char*>(out.get()->pvData);
  for (std::size_t i = 0; i < count; ++i) {
    const HRESULT hr = CopyElement(vt, to + i * a->cbElements, from + i * a->cbElements, a->cbElements);
    // On failure out destroys the partial copy; elements not reached are still zero, which
    // ClearElement accepts.
    if (FAILED(hr)) return hr;
  }
  *copy = out.release();
  return S_OK;
}

extern "C" UINT SafeArrayGetDim(SAFEARRAY* a) { return a == nullptr ? 0 : a->cDims; }
extern "C" UINT SafeArrayGetElemsize(SAFEARRAY* a) { return a == nullptr ? 0 : a->cbElements; }

extern "C" HRESULT SafeArrayGetLBound(SAFEARRAY* a, UINT dim, LONG* bound) {
  if (bound == nullptr) return E_INVALIDARG;
  const SAFEARRAYBOUND* b = nullptr;
  const HRESULT hr = BoundOf(a, dim, b);
  if (FAILED(hr)) return hr;
  *bound = b->lLbound;
  return S_OK;
}

extern "C" HRESULT SafeArrayGetUBound(SAFEARRAY* a, UINT dim, LONG* bound) {
  if (bound == nullptr) return E_INVALIDARG;
  const SAFEARRAYBOUND* b = nullptr;
  const HRESULT hr = BoundOf(a, dim, b);
  // The upper bound is inclusive: 3 elements from 1 give 3, and an empty dimension from 0 gives
  // -1.
  if (FAILED(hr)) return hr;
  *bound = static_cast<LONG>(static_cast<LONGLONG>(b->lLbound) + b->cElements - 1);
  return S_OK;
}

extern "C" HRESULT SafeArrayGetVartype(SAFEARRAY* a, VARTYPE* vt) {
  if (a == nullptr || vt == nullptr) return E_INVALIDARG;
  *vt = TypeOf(a);
  return S_OK;
}
