// The default source interface of a coclass, read from its type information.
#include "platform/comkit/class_info_impl.h"

namespace vantrel::comkit {

namespace {

// Finds a coclass's default event interface by scanning its implemented types for the first one
// flagged both default and source, then reading that type's GUID. TypeAttr pairs GetTypeAttr with
// ReleaseTypeAttr but only borrows the ITypeInfo, which must therefore outlive it.
class TypeAttr {
 public:
  explicit TypeAttr(ITypeInfo* info) : info_(info) {
    if (FAILED(info_->GetTypeAttr(&attr_))) attr_ = nullptr;
  }
  TypeAttr(const TypeAttr&) = delete;
  TypeAttr& operator=(const TypeAttr&) = delete;
  ~TypeAttr() {
    if (attr_) info_->ReleaseTypeAttr(attr_);
  }
  const TYPEATTR* get() const { return attr_; }

 private:
  ITypeInfo* info_;
  TYPEATTR* attr_ = nullptr;
};

}  // namespace

HRESULT DefaultSourceIid(ITypeInfo* coclass, GUID* iid) {
  if (coclass == nullptr || iid == nullptr) return E_POINTER;
  *iid = IID_NULL;
  const TypeAttr attr(coclass);
  if (!attr.get()) return E_UNEXPECTED;
  if (attr.get()->typekind != TKIND_COCLASS) return TYPE_E_WRONGTYPEKIND;
  constexpr INT kDefaultSource = IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;
  for (UINT i = 0; i < attr.get()->cImplTypes; ++i) {
    INT flags = 0;
    // Both flags are required, so a default incoming interface is passed over, as is an entry
    // whose flags cannot be read.
    if (FAILED(coclass->GetImplTypeFlags(i, &flags)) || (flags & kDefaultSource) != kDefaultSource) continue;
    HREFTYPE ref = 0;
    ComPtr<ITypeInfo> source;
    HRESULT hr = coclass->GetRefTypeOfImplType(i, &ref);
    if (SUCCEEDED(hr)) hr = coclass->GetRefTypeInfo(ref, source.put());
    if (FAILED(hr)) return hr;
    // Declared after source, so the attributes are released before the type information they came
    // from.
    const TypeAttr sourceAttr(source.Get());
    if (!sourceAttr.get()) return E_UNEXPECTED;
    *iid = sourceAttr.get()->guid;
    return S_OK;
  }
  return S_OK;
}

}  // namespace vantrel::comkit
