// The panel's two icons, 231 (16 x 16) and 230 (16 x 16 and 32 x 32), as pictures for the host.
#pragma once

#include "host/contract/sidebar_contract.h"

namespace vantrel::panel {

// Loads both icons, makes a picture of each and hands them to PutIcons. E_FAIL when an icon is
// missing or a picture cannot be made; nothing is handed over then.
HRESULT PutPanelIcons(sidebar::IPanel& panel);

}  // namespace vantrel::panel
