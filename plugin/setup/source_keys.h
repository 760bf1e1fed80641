// The source-key combo box of the options page: the markets' keys, each beside its flag.
#pragma once

#include <string>

#include "platform/user/icon/image_list.h"
#include "platform/user/user_types.h"

namespace vantrel::setup {

// Makes the extended combo box on `dialog` at its place and fills it: the flags' image list
// (returned, the caller's to destroy after the box) and the keys, "US" selected. When an item
// cannot be inserted the later keys are missing and nothing is selected. Null box when the
// common controls' class or the box cannot be had.
struct SourceBox {
  HWND box = nullptr;
  UniqueImageList flags;
};
SourceBox MakeSourceBox(HWND dialog, HINSTANCE resources);

// The text of the box's selected item; empty when there is none or it cannot be read.
std::u16string SelectedKey(HWND box);

}  // namespace vantrel::setup
