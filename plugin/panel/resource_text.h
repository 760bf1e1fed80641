// Texts from the library's own string table.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

namespace vantrel::panel {

// String `id`, empty when the resource is missing.
std::u16string LoadResourceText(UINT id);
// True when the library carries string `id`.
bool HasResourceText(UINT id);
// The about text, naming the quote site this process talks to.
std::u16string AboutText();

}  // namespace vantrel::panel
