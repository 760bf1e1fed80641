// The options page's list box rows as symbols: composing a new row and reading the rows back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/user/user_types.h"

namespace vantrel::setup {

// The row for a ticker typed and a key chosen: "ticker:key" with a to z upper-cased, nothing else
// changed (blanks and other characters stay).
std::u16string ComposeRow(std::u16string_view ticker, std::u16string_view key);

// The symbol string of the rows, bottom row first, joined by commas; empty rows are left out.
std::u16string JoinRows(const std::vector<std::u16string>& topFirst);

// The text of a list box's row, and of all its rows, the top row first.
std::u16string RowText(HWND list, int index);
std::vector<std::u16string> Rows(HWND list);
// The text of a window (an edit box).
std::u16string WindowText(HWND window);

}  // namespace vantrel::setup
