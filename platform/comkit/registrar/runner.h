// A parsed script onto the registry, registering or removing (internal to the registrar).
#pragma once

#include "platform/comkit/registrar/script_error.h"
#include "platform/comkit/registrar/script_tree.h"
#include "platform/registry/registry.h"

namespace vantrel::comkit {

// Makes the script's changes on the calling thread's registry connection; the caller holds the
// transaction that makes them all or none. The first registry failure stops the run and is
// returned, with error naming the entry's line and what it was doing.
LSTATUS RegisterScript(const RegistryScript& script, ScriptError& error);
LSTATUS UnregisterScript(const RegistryScript& script, ScriptError& error);

}  // namespace vantrel::comkit
