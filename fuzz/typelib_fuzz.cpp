// The type library loader on arbitrary bytes, as LoadTypeLib gets them from a file or a
// library's resource: it must fail with an HRESULT or give a library whose every description
// can be read and whose members can be bound and called, never reading outside the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/typelib/typelib.h"

namespace {

// Every slot of the stand-in object: whatever a member's shape, nothing is read or written.
HRESULT Refuse() { return E_FAIL; }

struct StandIn {
  const void* const* vtable;
};

const void* const* RefusingVtable() {
  static const std::vector<const void*> slots(2048, reinterpret_cast<const void*>(&Refuse));
  return slots.data();
}

// DISPIDs worth trying: small ones, the stock properties', the automatic ones.
constexpr MEMBERID kMembers[] = {0, 1, 2, 3, 4, 5, -1, -4, -501, -512, -525, 0x60020000, 0x60020001};
constexpr WORD kFlags[] = {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT, DISPATCH_PROPERTYPUTREF,
                           DISPATCH_METHOD | DISPATCH_PROPERTYGET};

void Exercise(ITypeInfo* info, UINT types) {
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr))) std::abort();
  const WORD implTypes = attr->cImplTypes;
  info->ReleaseTypeAttr(attr);
  for (UINT i = 0; i < implTypes; ++i) {
    HREFTYPE ref = 0;
    INT flags = 0;
    if (FAILED(info->GetRefTypeOfImplType(i, &ref)) || FAILED(info->GetImplTypeFlags(i, &flags))) std::abort();
    ITypeInfo* target = nullptr;
    if (SUCCEEDED(info->GetRefTypeInfo(ref, &target))) {
      if (ref >= types) std::abort();
      target->Release();
    }
  }
  BSTR name = nullptr, doc = nullptr;
  if (FAILED(info->GetDocumentation(MEMBERID_NIL, &name, &doc, nullptr, nullptr))) std::abort();
  LPOLESTR names[] = {name};
  MEMBERID id = 0;
  info->GetIDsOfNames(names, 1, &id);
  SysFreeString(name);
  SysFreeString(doc);

  StandIn object{RefusingVtable()};
  VARIANT args[2];
  args[0].vt = VT_I4;
  args[0].lVal = 7;
  args[1].vt = VT_EMPTY;
  DISPID putName = DISPID_PROPERTYPUT;
  for (MEMBERID member : kMembers) {
    for (WORD flags : kFlags) {
      for (UINT count = 0; count <= 2; ++count) {
        const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
        DISPPARAMS params{args, put ? &putName : nullptr, count, put && count > 0 ? 1u : 0u};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception{};
        UINT argumentError = 0;
        info->Invoke(&object, member, flags, &params, &result, &exception, &argumentError);
        VariantClear(&result);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size, so a read past it is caught.
  const std::vector<std::uint8_t> bytes(data, data + size);
  ITypeLib* lib = nullptr;
  if (FAILED(vantrel::LoadTypeLibFromMemory(bytes.data(), bytes.size(), &lib))) {
    if (lib != nullptr) std::abort();
    return 0;
  }
  TLIBATTR* attr = nullptr;
  if (FAILED(lib->GetLibAttr(&attr))) std::abort();
  lib->ReleaseTLibAttr(attr);
  const UINT types = lib->GetTypeInfoCount();
  for (UINT i = 0; i < types; ++i) {
    ITypeInfo* info = nullptr;
    if (FAILED(lib->GetTypeInfo(i, &info))) std::abort();
    Exercise(info, types);
    info->Release();
  }
  lib->Release();
  return 0;
}
