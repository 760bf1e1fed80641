// What the files of the dialog manager ask of each other.
#pragma once

#include <vector>

#include "platform/base/muldiv.h"
#include "platform/gdi/objects.h"
#include "platform/res/dialog_template.h"
#include "platform/user/dialog/dialog.h"

namespace vantrel::user::dialog {

// The dialog manager's record of one dialog, in its last window slot, freed at WM_NCDESTROY.
struct DialogData {
  HFONT font = nullptr;       // the font the dialog was given (owned or not)
  UniqueGdi<HFONT> ownFont;   // the template's font, made for this dialog
  SIZE baseUnits{};           // of `font`, or the system font's
  WORD defId = 0;             // DM_SETDEFID's, 0 when not set
  HWND lastFocus = nullptr;   // the control to give the focus back to
};

constexpr int kDataSlot = static_cast<int>(3 * sizeof(LONG_PTR));

// The record of a dialog made by this layer, or null.
DialogData* DataOf(HWND dialog);

// The base units of a font as the dialog manager computes them.
SIZE BaseUnitsOf(HFONT font);

// The font a template with DS_SETFONT names, made for one dialog (height -MulDiv(points, 96, 72)).
UniqueGdi<HFONT> TemplateFont(const res::DialogFont& font);

// Dialog units to pixels through base units.
inline int ToX(int x, const SIZE& units) { return MulDiv(x, units.cx, 4); }
inline int ToY(int y, const SIZE& units) { return MulDiv(y, units.cy, 8); }

// Registers the dialog class once.
void EnsureDialogClass();

// The dialog's controls in tab order: its children in z order, each WS_EX_CONTROLPARENT child
// that is visible and enabled replaced by its own controls.
std::vector<HWND> ControlsInOrder(HWND dialog);

}  // namespace vantrel::user::dialog
