// The IID that belongs to an interface type, for code that names only the type.
//
// C++ has no way to attach a GUID to a type, so an interface opts in with one line next to its
// declaration, in the interface's own namespace (found by argument-dependent lookup):
//   VANTREL_DECLARE_IID(IFoo, IID_IFoo)
// Lookup goes through a tag type rather than an IFoo* so that an interface without its own
// declaration is a compile error instead of silently answering its base's IID.
#pragma once

#include "platform/com/classes.h"
#include "platform/com/dispatch.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"

namespace vantrel {

template <class Interface>
struct InterfaceTag {};

template <class Interface>
concept HasDeclaredIid = requires { VantrelIidOf(InterfaceTag<Interface>{}); };

template <HasDeclaredIid Interface>
constexpr IID IidOf() {
  return VantrelIidOf(InterfaceTag<Interface>{});
}

}  // namespace vantrel

#define VANTREL_DECLARE_IID(Interface, iid) \
  constexpr IID VantrelIidOf(::vantrel::InterfaceTag<Interface>) { return iid; }

VANTREL_DECLARE_IID(IUnknown, IID_IUnknown)
VANTREL_DECLARE_IID(IClassFactory, IID_IClassFactory)
VANTREL_DECLARE_IID(IDispatch, IID_IDispatch)
VANTREL_DECLARE_IID(ISequentialStream, IID_ISequentialStream)
VANTREL_DECLARE_IID(IStream, IID_IStream)
