// The sidebar's management commands: installing its classes, listing, adding and removing
// instances. Each returns the exit code and reports failure as one line on standard error.
#pragma once

#include <optional>

#include "host/app/cli.h"
#include "host/store/store.h"

namespace vantrel::sidebar {

int InstallHost(bool install);
int ListStore(Store& store);
int RemoveInstance(Store& store, const std::string& name);
// The record for --add: the plug-in resolved and checked, a free name chosen. Null (after the
// error line) when the plug-in is unknown or not registered with the sidebar.
std::optional<InstanceRecord> PrepareAdd(Store& store, const Options& options);

}  // namespace vantrel::sidebar
