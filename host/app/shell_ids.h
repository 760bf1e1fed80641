// The interface IDs the sidebar executable names by type.
#pragma once

#include "host/contract/shell_interfaces.h"
#include "platform/com/interface_id.h"
#include "platform/comkit/persist.h"

namespace vantrel::sidebar {
VANTREL_DECLARE_IID(IObjectWithSite, IID_IObjectWithSite)
VANTREL_DECLARE_IID(IContextMenu, IID_IContextMenu)
}  // namespace vantrel::sidebar
