// The size a dialog made from a template will have, for code that lays a dialog out before it
// exists (a property page tells its frame its size before the frame activates it).
//
// The same conversion the dialog manager applies when it makes the dialog: base units of the
// template's DS_SETFONT font (made and measured for the call), else the system font's;
// x = MulDiv(x, base x, 4), y = MulDiv(y, base y, 8). A font that cannot be made measures as the
// system font does.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/res/dialog_template.h"

namespace vantrel::user::dialog {

// What MapDialogRect converts with on a dialog made from the template.
SIZE TemplateBaseUnits(const res::DialogTemplate& tmpl);
// The template's cx by cy in pixels.
SIZE TemplatePixelSize(const res::DialogTemplate& tmpl);

}  // namespace vantrel::user::dialog
