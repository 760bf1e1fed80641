// The ITypeLib and ITypeInfo objects over one loaded library (internal to platform/typelib).
//
// The library owns one type information object per type; those share the library's reference
// count, so a type information object keeps its library alive and the library never outlives
// them. Everything they read is immutable after loading, so any thread may call them.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/typelib/library_data.h"

namespace vantrel::typelib {

class TypeLib;

class TypeInfo final : public ITypeInfo {
 public:
  TypeInfo(TypeLib& lib, UINT index) : lib_(lib), index_(index) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP GetTypeAttr(TYPEATTR** attr) override;
  STDMETHODIMP GetTypeComp(ITypeComp** comp) override;
  STDMETHODIMP GetFuncDesc(UINT index, FUNCDESC** desc) override;
  STDMETHODIMP GetVarDesc(UINT index, VARDESC** desc) override;
  STDMETHODIMP GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) override;
  STDMETHODIMP GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override;
  STDMETHODIMP GetImplTypeFlags(UINT index, INT* flags) override;
  STDMETHODIMP GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override;
  STDMETHODIMP Invoke(PVOID instance, MEMBERID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argumentError) override;
  STDMETHODIMP GetDocumentation(MEMBERID member, BSTR* name, BSTR* docString, DWORD* helpContext,
                                BSTR* helpFile) override;
  STDMETHODIMP GetDllEntry(MEMBERID member, INVOKEKIND kind, BSTR* dllName, BSTR* name, WORD* ordinal) override;
  STDMETHODIMP GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) override;
  STDMETHODIMP AddressOfMember(MEMBERID member, INVOKEKIND kind, PVOID* address) override;
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, PVOID* object) override;
  STDMETHODIMP GetMops(MEMBERID member, BSTR* mops) override;
  STDMETHODIMP GetContainingTypeLib(ITypeLib** lib, UINT* index) override;
  STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR* attr) override;
  STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC* desc) override;
  STDMETHODIMP_(void) ReleaseVarDesc(VARDESC* desc) override;

 private:
  const TypeData& Type() const;

  TypeLib& lib_;
  UINT index_;
};

class TypeLib final : public ITypeLib {
 public:
  // The new library with one reference, in *lib.
  static HRESULT Create(LibraryData data, ITypeLib** lib);

  const LibraryData& Data() const { return data_; }
  TypeInfo* Info(UINT index) { return infos_[index].get(); }
  // The index of the type with this GUID, or Data().types.size().
  UINT IndexOf(REFGUID guid) const;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP_(UINT) GetTypeInfoCount() override;
  STDMETHODIMP GetTypeInfo(UINT index, ITypeInfo** info) override;
  STDMETHODIMP GetTypeInfoType(UINT index, TYPEKIND* kind) override;
  STDMETHODIMP GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override;
  STDMETHODIMP GetLibAttr(TLIBATTR** attr) override;
  STDMETHODIMP GetTypeComp(ITypeComp** comp) override;
  STDMETHODIMP GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override;
  STDMETHODIMP IsName(LPOLESTR name, ULONG hash, BOOL* found) override;
  STDMETHODIMP FindName(LPOLESTR name, ULONG hash, ITypeInfo** infos, MEMBERID* ids, USHORT* found) override;
  STDMETHODIMP_(void) ReleaseTLibAttr(TLIBATTR* attr) override;

 private:
  explicit TypeLib(LibraryData data);

  std::atomic<ULONG> refs_{1};
  LibraryData data_;
  std::vector<std::unique_ptr<TypeInfo>> infos_;
};

// Hands out a name and a help string as GetDocumentation does; each out-parameter may be null.
HRESULT WriteDocumentation(const std::u16string& name, const std::u16string& help, BSTR* nameOut, BSTR* docOut,
                           DWORD* helpContext, BSTR* helpFile);

}  // namespace vantrel::typelib
