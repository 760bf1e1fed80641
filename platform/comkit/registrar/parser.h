// Tokens to the script's tree (internal to the registrar).
#pragma once

#include "platform/comkit/registrar/replacement.h"
#include "platform/comkit/registrar/script_error.h"
#include "platform/comkit/registrar/script_tree.h"

namespace vantrel::comkit {

// Reads the whole expanded script; on failure tree is left empty and error says what the first
// wrong token should have been.
bool ParseExpandedScript(const ExpandedScript& script, RegistryScript& tree, ScriptError& error);

}  // namespace vantrel::comkit
