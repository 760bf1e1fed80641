// Creating and asking an aggregated inner object.
#include "platform/comkit/inner_object.h"

namespace vantrel::comkit {

HRESULT InnerObject::Create(IUnknown* controlling) { return Create(clsid_, controlling); }

HRESULT InnerObject::Create(const CLSID& clsid, IUnknown* controlling) {
  if (inner_) return S_OK;
  // CoCreateInstance below can call back into the outer object while inner_ is still empty, so
  // only this flag stops a nested second creation.
  if (creating_) return E_UNEXPECTED;
  if (controlling == nullptr) return E_POINTER;
  if (IsEqualCLSID(clsid, CLSID_NULL)) return REGDB_E_CLASSNOTREG;
  creating_ = true;
  ComPtr<IUnknown> made;
  // COM lets an aggregated object be created only through IID_IUnknown.
  const HRESULT hr = CoCreateInstance(clsid, controlling, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IUnknown,
                                      made.put_void());
  creating_ = false;
  if (FAILED(hr)) return hr;
  if (!made) return E_UNEXPECTED;
  // Stored only on success: a failed attempt keeps the earlier CLSID, and after Reset the next
  // Query creates this class again.
  clsid_ = clsid;
  inner_ = std::move(made);
  return S_OK;
}

HRESULT InnerObject::Query(IUnknown* controlling, REFIID iid, void** out) {
  *out = nullptr;
  // The result can be dropped because inner_, tested next, shows whether creation worked.
  if (!inner_ && !creating_ && !IsEqualCLSID(clsid_, CLSID_NULL)) Create(controlling);
  if (!inner_) return E_NOINTERFACE;
  return inner_->QueryInterface(iid, out);
}

}  // namespace vantrel::comkit
