/*
 * Answers ITypeInfo questions about one type by reading its entry in the library's loaded data,
 * which Type() finds by index. Late binding takes two steps: GetIDsOfNames turns names into IDs,
 * and Invoke passes the member ID and the type's data to InvokeMember. GetRefTypeOfImplType gives
 * out reference numbers that GetRefTypeInfo resolves when they are indexes into this library.
 * Lifetime is the library's: AddRef and Release go straight to its count.
 */
#include <cstring>

#include "platform/base/wstring.h"
#include "platform/com/classes.h"
#include "platform/com/taskmem.h"
#include "platform/typelib/invoke.h"
#include "platform/typelib/type_lib_object.h"

namespace vantrel::typelib {

namespace {

// References to types outside the library (IUnknown, IDispatch, stdole2's) have the high bit
// set; GetRefTypeInfo does not find them.
constexpr HREFTYPE kExternalRef = 0x80000000u;

}  // namespace

// index_ must be below the type count. TypeLib's constructor makes one object per index and the
// list does not change afterwards, so the returned reference stays good while the library lives.
const TypeData& TypeInfo::Type() const { return lib_.Data().types[index_]; }

STDMETHODIMP TypeInfo::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // ITypeLib is refused here although the count is shared: the library is a separate COM object,
  // reached through GetContainingTypeLib.
  if (iid == IID_IUnknown || iid == IID_ITypeInfo) {
    *object = static_cast<ITypeInfo*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) TypeInfo::AddRef() { return lib_.AddRef(); }
// The last Release deletes the library and, with it, this object, so nothing here may touch a
// member after the call.
STDMETHODIMP_(ULONG) TypeInfo::Release() { return lib_.Release(); }

// The caller owns the structure and returns it through ReleaseTypeAttr, which frees it with the
// matching CoTaskMemFree.
STDMETHODIMP TypeInfo::GetTypeAttr(TYPEATTR** attr) {
  if (!attr) return E_INVALIDARG;
  *attr = static_cast<TYPEATTR*>(CoTaskMemAlloc(sizeof(TYPEATTR)));
  if (!*attr) return E_OUTOFMEMORY;
  const TypeData& t = Type();
  TYPEATTR& a = **attr;
  // The allocator does not clear memory, so this gives the fields not set below a defined value.
  std::memset(&a, 0, sizeof a);
  a.guid = t.guid;
  a.lcid = lib_.Data().lcid;
  a.memidConstructor = MEMBERID_NIL;
  a.memidDestructor = MEMBERID_NIL;
  a.cbSizeInstance = sizeof(void*);
  a.typekind = t.Kind();
  a.cFuncs = static_cast<WORD>(t.funcs.size());
  a.cVars = static_cast<WORD>(t.vars.size());
  // A coclass counts the interfaces it lists. Other types report one, their base, in step with
  // GetRefTypeOfImplType, which then accepts only index 0.
  a.cImplTypes = static_cast<WORD>(t.stored == format::Kind::kCoclass ? t.impls.size() : 1);
  // Slots become bytes: with 8-byte pointers, 10 slots give 80.
  a.cbSizeVft = static_cast<WORD>(t.VtableSlots() * sizeof(void*));
  a.cbAlignment = alignof(void*);
  a.wTypeFlags = t.flags;
  a.wMajorVerNum = t.major;
  a.wMinorVerNum = t.minor;
  a.tdescAlias.vt = VT_EMPTY;
  return S_OK;
}

STDMETHODIMP TypeInfo::GetTypeComp(ITypeComp** comp) {
  if (comp) *comp = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP TypeInfo::GetFuncDesc(UINT, FUNCDESC** desc) {
  if (desc) *desc = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP TypeInfo::GetVarDesc(UINT, VARDESC** desc) {
  if (desc) *desc = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP TypeInfo::GetNames(MEMBERID, BSTR*, UINT, UINT* count) {
  if (count) *count = 0;
  return E_NOTIMPL;
}

STDMETHODIMP TypeInfo::GetRefTypeOfImplType(UINT index, HREFTYPE* ref) {
  if (!ref) return E_INVALIDARG;
  const TypeData& t = Type();
  if (t.stored != format::Kind::kCoclass) {
    if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
    *ref = kExternalRef | t.base;  // IUnknown or IDispatch
    return S_OK;
  }
  if (index >= t.impls.size()) return TYPE_E_ELEMENTNOTFOUND;
  // IndexOf returns the type count for a GUID this library lacks. With 5 types, an interface found
  // at position 3 gives reference 3; one not found and listed second in the coclass gives
  // 0x80000001.
  const UINT target = lib_.IndexOf(t.impls[index].iid);
  *ref = target < lib_.Data().types.size() ? target : (kExternalRef | index);
  return S_OK;
}

STDMETHODIMP TypeInfo::GetImplTypeFlags(UINT index, INT* flags) {
  if (!flags) return E_INVALIDARG;
  const TypeData& t = Type();
  if (t.stored != format::Kind::kCoclass) {
    if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
    *flags = 0;
    return S_OK;
  }
  if (index >= t.impls.size()) return TYPE_E_ELEMENTNOTFOUND;
  *flags = t.impls[index].flags;
  return S_OK;
}

STDMETHODIMP TypeInfo::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // Every ID starts as unknown, so after a failure the caller can tell which names were not
  // matched.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (!names[0]) return DISP_E_UNKNOWNNAME;
  const TypeData& t = Type();
  const std::u16string_view member(names[0]);
  bool found = false;
  for (const FuncData& f : t.funcs) {
    if (EqualsIgnoreCase(member, f.name)) {
      ids[0] = f.memid;
      found = true;
      break;
    }
  }
  // Variables are consulted only when no function has the name, so a function wins over a variable
  // of the same name.
  for (const VarData& v : t.vars) {
    if (!found && EqualsIgnoreCase(member, v.name)) {
      ids[0] = v.memid;
      found = true;
    }
  }
  if (!found) return DISP_E_UNKNOWNNAME;
  // Further names are parameters of that member; their IDs are their positions, which is how
  // Invoke reads named arguments.
  HRESULT hr = S_OK;
  for (UINT i = 1; i < count; ++i) {
    // Several functions may share the member's ID, so all of them are searched and the first
    // parameter match is kept. A null name matches nothing and stays unknown.
    for (const FuncData& f : t.funcs) {
      if (f.memid != ids[0] || !names[i]) continue;
      // The return value is the last parameter and cannot be named by a caller. For f(a, b, retval
      // r), "b" gives 1 and "r" stays unknown.
      const std::size_t inputs = f.params.size() - (f.HasRetval() ? 1 : 0);
      for (std::size_t k = 0; k < inputs && ids[i] == DISPID_UNKNOWN; ++k)
        if (EqualsIgnoreCase(std::u16string_view(names[i]), f.params[k].name)) ids[i] = static_cast<MEMBERID>(k);
    }
    // The loop goes on after a miss, so the names that do match still get their IDs.
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

STDMETHODIMP TypeInfo::Invoke(PVOID instance, MEMBERID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT* argumentError) {
  return InvokeMember(Type(), instance, member, flags, params, result, exception, argumentError);
}

STDMETHODIMP TypeInfo::GetDocumentation(MEMBERID member, BSTR* name, BSTR* docString, DWORD* helpContext,
                                        BSTR* helpFile) {
  const TypeData& t = Type();
  // MEMBERID_NIL asks about the type itself, so it is handled before the member search.
  if (member == MEMBERID_NIL) return WriteDocumentation(t.name, t.help, name, docString, helpContext, helpFile);
  for (const FuncData& f : t.funcs)
    if (f.memid == member) return WriteDocumentation(f.name, f.help, name, docString, helpContext, helpFile);
  for (const VarData& v : t.vars)
    if (v.memid == member) return WriteDocumentation(v.name, v.help, name, docString, helpContext, helpFile);
  return TYPE_E_ELEMENTNOTFOUND;
}

STDMETHODIMP TypeInfo::GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) { return TYPE_E_BADMODULEKIND; }

STDMETHODIMP TypeInfo::GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = nullptr;
  // A reference with the high bit set is far above the type count, so this one test refuses
  // outside types as well as bad indexes.
  if (ref >= lib_.Data().types.size()) return TYPE_E_ELEMENTNOTFOUND;
  return lib_.GetTypeInfo(ref, info);
}

STDMETHODIMP TypeInfo::AddressOfMember(MEMBERID, INVOKEKIND, PVOID* address) {
  if (address) *address = nullptr;
  return TYPE_E_BADMODULEKIND;
}

STDMETHODIMP TypeInfo::CreateInstance(IUnknown* outer, REFIID iid, PVOID* object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  // Only a coclass has a GUID that serves as a class ID for CoCreateInstance.
  if (Type().stored != format::Kind::kCoclass) return TYPE_E_WRONGTYPEKIND;
  return CoCreateInstance(Type().guid, outer, CLSCTX_INPROC_SERVER, iid, object);
}

STDMETHODIMP TypeInfo::GetMops(MEMBERID, BSTR* mops) {
  if (!mops) return E_INVALIDARG;
  *mops = nullptr;
  return S_OK;
}

STDMETHODIMP TypeInfo::GetContainingTypeLib(ITypeLib** lib, UINT* index) {
  if (!lib) return E_INVALIDARG;
  // The caller gets a counted reference and must release it; index is optional.
  lib_.AddRef();
  *lib = &lib_;
  if (index) *index = index_;
  return S_OK;
}

STDMETHODIMP_(void) TypeInfo::ReleaseTypeAttr(TYPEATTR* attr) { CoTaskMemFree(attr); }
// GetFuncDesc and GetVarDesc hand out only null, so these two have nothing to free.
STDMETHODIMP_(void) TypeInfo::ReleaseFuncDesc(FUNCDESC*) {}
STDMETHODIMP_(void) TypeInfo::ReleaseVarDesc(VARDESC*) {}

}  // namespace vantrel::typelib
