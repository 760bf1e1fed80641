// Writes the C++ declarations of a checked description: its GUIDs as constexpr constants
// (LIBID_, IID_, DIID_ for dispinterfaces, CLSID_) and each interface as an abstract struct whose
// methods stand in vtable slot order, so the header and the type library made from the same
// description agree on every slot.
#pragma once

#include <string>

#include "tools/idlc/model.h"

namespace vantrel::idlc {

std::string WriteHeader(const Description& d, const std::string& sourceName);

}  // namespace vantrel::idlc
