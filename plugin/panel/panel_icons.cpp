#include "plugin/panel/panel_icons.h"

#include "platform/ole/picture/picture.h"
#include "platform/com/com_ptr.h"
#include "platform/user/icon/icon.h"
#include "platform/res/resources.h"
#include "plugin/res/resource_ids.h"

namespace vantrel::panel {

namespace {

// An OLE picture of one icon resource. LoadIconW hands out the module's shared icon, so the
// picture must not destroy it.
HRESULT MakeIconPicture(UINT id, ComPtr<IPicture>& picture) {
  HICON icon = LoadIconW(res::ThisModule(), MAKEINTRESOURCEW(id));
  if (icon == nullptr) return E_FAIL;
  PICTDESC description{};
  description.cbSizeofstruct = sizeof description;
  description.picType = PICTYPE_ICON;
  description.icon.hicon = icon;
  return SUCCEEDED(OleCreatePictureIndirect(&description, IID_IPicture, FALSE, picture.put_void())) ? S_OK : E_FAIL;
}

}  // namespace

HRESULT PutPanelIcons(sidebar::IPanel& panel) {
  ComPtr<IPicture> small;
  ComPtr<IPicture> large;
  if (FAILED(MakeIconPicture(IDI_PANEL_SMALL, small)) || FAILED(MakeIconPicture(IDI_PANEL_LARGE, large)))
    return E_FAIL;
  panel.PutIcons(small.Get(), large.Get());
  return S_OK;
}

}  // namespace vantrel::panel
