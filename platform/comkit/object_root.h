// The base of every comkit class: its place in an aggregate, its reference count, its lock.
//
// A class derives from ObjectRoot and from the interfaces it implements, declares its interface
// table (interface_table.h) and leaves IUnknown to ComObject<T> (com_object.h), which is the
// only thing ever created. It may declare, hiding the defaults here:
//   HRESULT FinalConstruct();   after construction, with the object fully formed: it may hand
//                               out its interfaces or create inner objects; a failure ends the
//                               creation and destroys the object
//   void FinalRelease();        after the last Release (also when FinalConstruct failed), before
//                               aggregated inner objects are released and before the destructor
//   static constexpr bool kAggregatable = false;   to refuse aggregation (CLASS_E_NOAGGREGATION)
#pragma once

#include <atomic>

#include "platform/comkit/module.h"

namespace vantrel::comkit {

template <class T>
class ComObject;

class ObjectRoot {
 public:
  // The IUnknown that owns this object's identity and reference count: the outer object's
  // when aggregated, else the object's own. No reference is taken. Valid from FinalConstruct
  // on (not in the constructor).
  IUnknown* ControllingUnknown() const { return outer_ != nullptr ? outer_ : identity_; }
  bool IsAggregated() const { return outer_ != nullptr; }

  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
  static constexpr bool kAggregatable = true;

 protected:
  // Every live object counts one lock on its library, from construction to destruction. Hidden,
  // like the module, so that another module's copy of these inline functions can never be the
  // one called (which would count the lock there).
  [[gnu::visibility("hidden")]] ObjectRoot() noexcept { ThisModule().Lock(); }
  [[gnu::visibility("hidden")]] ~ObjectRoot() { ThisModule().Unlock(); }
  ObjectRoot(const ObjectRoot&) = delete;
  ObjectRoot& operator=(const ObjectRoot&) = delete;

 private:
  template <class>
  friend class ComObject;

  IUnknown* outer_ = nullptr;
  IUnknown* identity_ = nullptr;
  // Atomic although objects are apartment-threaded: a reference may still be dropped from
  // another thread (a worker releasing what it was handed), and the cost is nil.
  std::atomic<ULONG> refs_{0};
};

}  // namespace vantrel::comkit
