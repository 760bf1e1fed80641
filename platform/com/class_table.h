// The class objects the process registered with CoRegisterClassObject (internal).
#pragma once

#include "platform/com/unknown.h"

namespace vantrel::com {

// The registered object for clsid in one of the contexts, with a reference the caller releases;
// null when there is none.
IUnknown* FindRegisteredClass(REFCLSID clsid, DWORD context);

}  // namespace vantrel::com
