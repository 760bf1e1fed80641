// InitCommonControlsEx: the common control classes are registered only when a program asks for
// them, as on Windows; each call for a class already registered finds it so.
#include "platform/base/errors.h"
#include "platform/user/controls/combo_box_ex_control.h"

extern "C" BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((init->dwICC & ICC_USEREX_CLASSES) != 0 && vantrel::user::controls::RegisterComboBoxExClass() == 0) return FALSE;
  return TRUE;
}
