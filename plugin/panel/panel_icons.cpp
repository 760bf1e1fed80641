#include "plugin/panel/panel_icons.h"

#include "platform/res/resources.h"
#include "plugin/res/resource_ids.h"

namespace vantrel::panel {

// The platform cannot yet turn an icon into a picture (OleCreatePictureIndirect with
// PICTYPE_ICON), so the step fails as it does for a missing icon: the panel keeps the host's own
// icons. The resources are checked all the same, so a library built without them is noticed.
HRESULT PutPanelIcons(sidebar::IPanel& /*panel*/) {
  const HINSTANCE module = res::ThisModule();
  if (FindResourceW(module, MAKEINTRESOURCEW(IDI_PANEL_SMALL), RT_GROUP_ICON) == nullptr ||
      FindResourceW(module, MAKEINTRESOURCEW(IDI_PANEL_LARGE), RT_GROUP_ICON) == nullptr)
    return E_FAIL;
  return E_FAIL;
}

}  // namespace vantrel::panel
