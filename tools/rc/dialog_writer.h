// Dialog templates in their in-memory layout (platform/res/dialog_template.h describes it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/res/dialog_template.h"

namespace vantrel::rc {

// A DLGTEMPLATEEX when `dialog.extended`, else a DLGTEMPLATE (whose help ids, weight, italic and
// charset are not written). The font is written when present; the caller sets DS_SETFONT.
std::vector<std::uint8_t> WriteDialogTemplate(const res::DialogTemplate& dialog);

}  // namespace vantrel::rc
