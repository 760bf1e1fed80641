// Dialog units: the base units of a dialog's font and the conversion to pixels.

#include "platform/base/errors.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/window.h"

namespace vantrel::user::dialog {

SIZE BaseUnitsOf(HFONT font) {
  const UniqueDc dc(CreateCompatibleDC(nullptr));
  const ObjectSelection selection(dc.get(), font != nullptr ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  SIZE extent{};
  static constexpr char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (GetTextMetricsW(dc.get(), &metrics) == FALSE ||
      GetTextExtentPoint32W(dc.get(), kLetters, 52, &extent) == FALSE) {
    return SIZE{8, 16};  // the system font's cell, for a DC that cannot measure
  }
  // The average of the 52 letters, rounded: (cx / 26 + 1) / 2 is cx / 52 to the nearest.
  return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

}  // namespace vantrel::user::dialog

using namespace vantrel::user::dialog;

extern "C" LONG GetDialogBaseUnits() {
  static const SIZE units = BaseUnitsOf(nullptr);
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}

extern "C" BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  const DialogData* data = DataOf(dialog);
  if (data == nullptr || rect == nullptr) {
    if (data != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  rect->left = MulDiv(rect->left, data->baseUnits.cx, 4);
  rect->right = MulDiv(rect->right, data->baseUnits.cx, 4);
  rect->top = MulDiv(rect->top, data->baseUnits.cy, 8);
  rect->bottom = MulDiv(rect->bottom, data->baseUnits.cy, 8);
  return TRUE;
}
