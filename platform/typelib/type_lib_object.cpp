/*
 * Holds one library's data and serves it through ITypeLib, with a TypeInfo ready for each type.
 * Create moves the data in and returns the object with its first reference. Lookups go by
 * position: IndexOf turns a GUID into an index, and GetTypeInfo hands out the object at that
 * index. One atomic count covers the library and its TypeInfo objects, so a pointer to either
 * keeps both alive.
 */
#include "platform/typelib/type_lib_object.h"

#include <cstring>
#include <new>

#include "platform/base/wstring.h"
#include "platform/com/taskmem.h"

namespace vantrel::typelib {

HRESULT WriteDocumentation(const std::u16string& name, const std::u16string& help, BSTR* nameOut, BSTR* docOut,
                           DWORD* helpContext, BSTR* helpFile) {
  // Both strings are made before any output is written, so a failed allocation leaves the caller's
  // variables untouched and UniqueBstr frees whatever was already made.
  UniqueBstr n, d;
  if (nameOut && !(n = UniqueBstr(name)).get()) return E_OUTOFMEMORY;
  // An empty help text is not allocated; the caller then gets a null BSTR, which stands for an
  // empty string.
  if (docOut && !help.empty() && !(d = UniqueBstr(help)).get()) return E_OUTOFMEMORY;
  if (nameOut) *nameOut = n.release();
  if (docOut) *docOut = d.release();
  if (helpContext) *helpContext = 0;
  if (helpFile) *helpFile = nullptr;
  return S_OK;
}

TypeLib::TypeLib(LibraryData data) : data_(std::move(data)) {
  infos_.reserve(data_.types.size());
  // infos_[i] describes data_.types[i], so the two vectors must keep the same length and order.
  // Each TypeInfo refers back to this object, which therefore must stay at its address.
  for (UINT i = 0; i < data_.types.size(); ++i) infos_.push_back(std::make_unique<TypeInfo>(*this, i));
}

HRESULT TypeLib::Create(LibraryData data, ITypeLib** lib) {
  *lib = nullptr;
  // refs_ starts at 1 and that reference passes to the caller, so there is no AddRef here.
  TypeLib* made = new (std::nothrow) TypeLib(std::move(data));
  if (!made) return E_OUTOFMEMORY;
  *lib = made;
  return S_OK;
}

UINT TypeLib::IndexOf(REFGUID guid) const {
  UINT i = 0;
  // With duplicate GUIDs the first type wins. Running off the end leaves i at the type count,
  // which callers test for as "not found".
  for (; i < data_.types.size(); ++i)
    if (data_.types[i].guid == guid) break;
  return i;
}

STDMETHODIMP TypeLib::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_ITypeLib) {
    *object = static_cast<ITypeLib*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// Relaxed order is enough, because a caller taking another reference already holds one that keeps
// the object alive.
STDMETHODIMP_(ULONG) TypeLib::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

STDMETHODIMP_(ULONG) TypeLib::Release() {
  // The release half publishes this thread's earlier work and the acquire half lets the last
  // releaser see everyone's before it deletes. The count is kept in a local because the object may
  // be gone by the return.
  const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP_(UINT) TypeLib::GetTypeInfoCount() { return static_cast<UINT>(data_.types.size()); }

STDMETHODIMP TypeLib::GetTypeInfo(UINT index, ITypeInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = nullptr;
  // The bound is checked here because Info indexes the vector unchecked. The AddRef below raises
  // the library's own count.
  if (index >= data_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
  *info = Info(index);
  (*info)->AddRef();
  return S_OK;
}

STDMETHODIMP TypeLib::GetTypeInfoType(UINT index, TYPEKIND* kind) {
  if (!kind) return E_INVALIDARG;
  if (index >= data_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
  *kind = data_.types[index].Kind();
  return S_OK;
}

STDMETHODIMP TypeLib::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = nullptr;
  const UINT index = IndexOf(guid);
  return index < data_.types.size() ? GetTypeInfo(index, info) : TYPE_E_ELEMENTNOTFOUND;
}

STDMETHODIMP TypeLib::GetLibAttr(TLIBATTR** attr) {
  if (!attr) return E_INVALIDARG;
  *attr = static_cast<TLIBATTR*>(CoTaskMemAlloc(sizeof(TLIBATTR)));
  if (!*attr) return E_OUTOFMEMORY;
  std::memset(*attr, 0, sizeof(TLIBATTR));
  (*attr)->guid = data_.guid;
  (*attr)->lcid = data_.lcid;
  (*attr)->syskind = SYS_WIN32;
  (*attr)->wMajorVerNum = data_.major;
  (*attr)->wMinorVerNum = data_.minor;
  (*attr)->wLibFlags = data_.flags;
  return S_OK;
}

STDMETHODIMP TypeLib::GetTypeComp(ITypeComp** comp) {
  if (comp) *comp = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP TypeLib::GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) {
  // Index -1 means the library itself, so it must be tested before negative indexes are refused.
  if (index == -1) return WriteDocumentation(data_.name, data_.help, name, docString, helpContext, helpFile);
  if (index < 0 || static_cast<std::size_t>(index) >= data_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
  const TypeData& t = data_.types[static_cast<std::size_t>(index)];
  return WriteDocumentation(t.name, t.help, name, docString, helpContext, helpFile);
}

STDMETHODIMP TypeLib::IsName(LPOLESTR name, ULONG /*hash*/, BOOL* found) {
  if (!name || !found) return E_INVALIDARG;
  *found = FALSE;
  const std::u16string_view wanted(name);
  // A match gives the caller the name as the library spells it.
  auto match = [&](const std::u16string& candidate) {
    if (!EqualsIgnoreCase(wanted, candidate)) return false;
    // Names differing only in case have equal length, so the copy fits the caller's buffer and its
    // terminator stays in place: "getname" becomes "GetName".
    std::memcpy(name, candidate.data(), candidate.size() * sizeof(char16_t));
    *found = TRUE;
    return true;
  };
  // The search stops at the first match, going from the library's name through each type with its
  // functions, parameters and variables. No match still returns S_OK, with *found left FALSE.
  if (match(data_.name)) return S_OK;
  for (const TypeData& t : data_.types) {
    if (match(t.name)) return S_OK;
    for (const FuncData& f : t.funcs) {
      if (match(f.name)) return S_OK;
      for (const ParamData& p : f.params)
        if (match(p.name)) return S_OK;
    }
    for (const VarData& v : t.vars)
      if (match(v.name)) return S_OK;
  }
  return S_OK;
}

STDMETHODIMP TypeLib::FindName(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT* found) {
  if (found) *found = 0;
  return E_NOTIMPL;
}

STDMETHODIMP_(void) TypeLib::ReleaseTLibAttr(TLIBATTR* attr) { CoTaskMemFree(attr); }

}  // namespace vantrel::typelib
