// Dialog units: the base units of a dialog's font and the conversion to pixels.
#include "platform/user/dialog/dialog_units.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/window.h"

namespace vantrel::user::dialog {

// Measures a font to get the base units that scale dialog units to pixels, and makes the font a
// template names. The template functions measure before a dialog exists, while MapDialogRect uses
// the units kept in a living dialog's record; both convert with ToX and ToY.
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

UniqueGdi<HFONT> TemplateFont(const res::DialogFont& font) {
  LOGFONTW lf{};
  // A negative height asks for the character height without internal leading: 8 points give -11.
  lf.lfHeight = -MulDiv(font.pointSize, 96, 72);
  lf.lfWeight = font.weight != 0 ? font.weight : FW_NORMAL;
  lf.lfItalic = font.italic;
  lf.lfCharSet = font.charset;
  // One place is kept for the terminator, which the zeroed structure supplies; longer names are
  // cut.
  const std::size_t n = std::min<std::size_t>(font.face.size(), LF_FACESIZE - 1);
  for (std::size_t i = 0; i < n; ++i) lf.lfFaceName[i] = static_cast<WCHAR>(font.face[i]);
  return UniqueGdi<HFONT>(CreateFontIndirectW(&lf));
}

SIZE TemplateBaseUnits(const res::DialogTemplate& tmpl) {
  if (!tmpl.font) return BaseUnitsOf(nullptr);
  const UniqueGdi<HFONT> font = TemplateFont(*tmpl.font);
  return BaseUnitsOf(font.get());
}

SIZE TemplatePixelSize(const res::DialogTemplate& tmpl) {
  const SIZE units = TemplateBaseUnits(tmpl);
  return SIZE{ToX(tmpl.cx, units), ToY(tmpl.cy, units)};
}

}  // namespace vantrel::user::dialog

using namespace vantrel::user::dialog;

extern "C" LONG GetDialogBaseUnits() {
  static const SIZE units = BaseUnitsOf(nullptr);
  // Width in the low word, height in the high: 8 by 16 gives 0x00100008.
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}

extern "C" BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  const DialogData* data = DataOf(dialog);
  if (data == nullptr || rect == nullptr) {
    if (data != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Edges are rounded one by one: with base width 6, edges 1 and 2 become 2 and 3, a width of 1,
  // though ToX(1) is 2.
  rect->left = ToX(rect->left, data->baseUnits);
  rect->right = ToX(rect->right, data->baseUnits);
  rect->top = ToY(rect->top, data->baseUnits);
  rect->bottom = ToY(rect->bottom, data->baseUnits);
  return TRUE;
}
