// What a control's class says about itself in the registry, read the way OLE's registry helpers
// read it, so a control can answer OLE_S_USEREG's questions itself.
#pragma once

#include "platform/com/guid.h"

namespace vantrel::comkit {

// CLSID\{clsid}\MiscStatus\<aspect>, else MiscStatus's default value, else 0, as a decimal
// number (digits after the first non-digit are ignored). REGDB_E_CLASSNOTREG without the CLSID key.
HRESULT ReadMiscStatus(const CLSID& clsid, DWORD aspect, DWORD* status);

// The CLSID key's default value; for the short and application names (forms 2 and 3) the
// AuxUserType\<form> value when there is one. Task memory. REGDB_E_CLASSNOTREG without the key
// or its name, E_OUTOFMEMORY when the copy cannot be had.
HRESULT ReadUserType(const CLSID& clsid, DWORD form, LPOLESTR* userType);

}  // namespace vantrel::comkit
