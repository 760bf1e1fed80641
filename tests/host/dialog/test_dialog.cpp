// The sidebar's test dialog module: dialog templates in its resources (test_dialog.rc) and the
// filling of their list box and combo box, which the sidebar's --dialog calls at WM_INITDIALOG.
#include "platform/user/controls/controls.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/user.h"
#include "tests/host/dialog/test_dialog_ids.h"

// Weak, so the module loads while the platform library has no extended combo box yet; the
// combo box is then missing from the dialog and nothing is put into it.
#pragma weak InitCommonControlsEx

extern "C" __attribute__((visibility("default"))) void VantrelInitDialog(HWND dialog) {
  const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_USEREX_CLASSES};
  auto* const initCommonControls = &InitCommonControlsEx;
  if (initCommonControls != nullptr) initCommonControls(&init);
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
