// An aggregated inner object, held by its outer object.
//
// Holds the inner object's non-delegating IUnknown. Constructed with a CLSID, it is created on
// first demand: the first interface request that reaches it through the interface table
// creates it with CoCreateInstance(clsid, the outer's controlling unknown,
// CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IUnknown). A failed creation answers that
// request with E_NOINTERFACE and is tried again at the next one. Constructed without a CLSID,
// it holds whatever the class puts there with Create (in FinalConstruct, say).
// The outer object releases it after FinalRelease, before its destructor; Reset releases it
// earlier. Interfaces obtained from Get() count on the outer object, so keep them only while
// using them, or the outer object keeps itself alive.
// Not thread-safe: it belongs to an apartment-threaded object.
#pragma once

#include "platform/com/com_ptr.h"

namespace vantrel::comkit {

class InnerObject {
 public:
  InnerObject() = default;
  explicit InnerObject(const CLSID& clsid) : clsid_(clsid) {}
  InnerObject(const InnerObject&) = delete;
  InnerObject& operator=(const InnerObject&) = delete;

  // The inner object's non-delegating IUnknown, or null while there is none.
  IUnknown* Get() const { return inner_.Get(); }
  explicit operator bool() const { return static_cast<bool>(inner_); }
  const CLSID& Clsid() const { return clsid_; }

  // Creates the inner object now, aggregated into controlling; S_OK when it already exists.
  HRESULT Create(IUnknown* controlling);
  HRESULT Create(const CLSID& clsid, IUnknown* controlling);
  void Reset() { inner_.Reset(); }

  // The interface table's request: creates on first demand, then asks the inner object.
  // E_NOINTERFACE while there is no inner object, including during its own creation (an inner
  // object that asks its outer object for something while being made must not recurse).
  HRESULT Query(IUnknown* controlling, REFIID iid, void** out);

 private:
  CLSID clsid_ = CLSID_NULL;
  ComPtr<IUnknown> inner_;
  bool creating_ = false;
};

}  // namespace vantrel::comkit
