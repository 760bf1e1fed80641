// Completes a parsed description and refuses what cannot be described: resolves type names
// (the built-in automation types, stdole2's font and picture interfaces, the description's own
// interfaces), assigns the DISPIDs not written and the vtable slots (after IUnknown's three or
// IDispatch's seven, in declaration order), checks the property accessors' shapes, and lists
// the library's contents: what its block defines or names, and the interfaces those use.
#pragma once

#include "tools/idlc/model.h"

namespace vantrel::idlc {

// Throws CompileError at the first declaration that is wrong.
void Check(Description& d);

}  // namespace vantrel::idlc
