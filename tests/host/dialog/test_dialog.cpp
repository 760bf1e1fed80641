// The sidebar's test dialog module: dialog templates in its resources (test_dialog.rc) and the
// filling of their list box and combo box, which the sidebar's --dialog calls at WM_INITDIALOG.
#include "platform/user/controls/controls.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/icon/image_list.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "tests/host/dialog/test_dialog_ids.h"

namespace {

// The combo box's pictures: a red, a green and a blue square. The list lives as long as the
// module, as the control does not own it.
HIMAGELIST Pictures() {
  static const vantrel::UniqueImageList list = [] {
    vantrel::UniqueImageList made(ImageList_Create(12, 12, ILC_COLOR24, 3, 0));
    const vantrel::UniqueDc screen(CreateCompatibleDC(nullptr));
    for (const COLORREF colour : {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)}) {
      const vantrel::UniqueGdi<HBITMAP> square(CreateBitmap(12, 12, 1, 32, nullptr));
      const vantrel::UniqueGdi<HBRUSH> brush(CreateSolidBrush(colour));
      {
        const vantrel::ObjectSelection selected(screen.get(), square.get());
        const RECT all{0, 0, 12, 12};
        FillRect(screen.get(), &all, brush.get());
      }
      ImageList_Add(made.get(), square.get(), nullptr);
    }
    return made;
  }();
  return list.get();
}

// The extended combo box's class must exist before the dialog that holds one is made, so the
// module asks for it as it loads.
const bool g_commonControls = [] {
  const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_USEREX_CLASSES};
  return InitCommonControlsEx(&init) != FALSE;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) void VantrelInitDialog(HWND dialog) {
  SendDlgItemMessageW(dialog, IDC_TEST_COMBO, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Pictures()));
  for (const char16_t* row : {u"ALPHA", u"BETA", u"GAMMA"})
    SendDlgItemMessageW(dialog, IDC_TEST_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  SendDlgItemMessageW(dialog, IDC_TEST_LIST, LB_SETSEL, TRUE, 1);
  const char16_t* const items[] = {u"Last price", u"Change", u"Volume"};
  for (int i = 0; i < 3; ++i) {
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(items[i]);
    item.iImage = i;
    item.iSelectedImage = i;
    SendDlgItemMessageW(dialog, IDC_TEST_COMBO, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendDlgItemMessageW(dialog, IDC_TEST_COMBO, CB_SETCURSEL, 1, 0);
}
