// The server libraries COM loaded (internal).
#pragma once

#include <string>

#include "platform/com/unknown.h"

namespace vantrel::com {

// names the class in the debug line a load failure writes.
HRESULT GetClassObjectFromLibrary(const std::string& path, REFCLSID clsid, REFIID iid, void** object);

// Unloads every library that says it can be unloaded and is not being called.
void FreeUnusedLibraries();

}  // namespace vantrel::com
