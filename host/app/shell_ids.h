// The interface IDs the sidebar executable names by type.
#pragma once

#include "host/contract/shell_interfaces.h"
#include "platform/comkit/interface_id.h"
#include "platform/comkit/persist.h"

namespace vantrel::sidebar {
COMKIT_DECLARE_IID(IObjectWithSite, IID_IObjectWithSite)
COMKIT_DECLARE_IID(IContextMenu, IID_IContextMenu)
}  // namespace vantrel::sidebar
