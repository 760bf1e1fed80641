// Writes a checked description's library in the compact binary form (platform/typelib/format.h).
#pragma once

#include <string>

#include "tools/idlc/model.h"

namespace vantrel::idlc {

// The bytes of the library; the description must have one (CompileError otherwise).
std::string WriteTypeLib(const Description& d);

}  // namespace vantrel::idlc
