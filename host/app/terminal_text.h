// Text as a terminal lays it out: by code points (a surrogate pair is one character), each one
// or two columns wide as terminals show them (East Asian wide characters and emoji take two),
// or none for the marks that join the character before them.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::sidebar {

// 0, 1 or 2.
int CodePointColumns(char32_t code);
int TextColumns(std::u16string_view text);

// Cut to at most `columns` columns, ending in "..." when cut; a pair or a wide character is
// never split.
std::u16string FitColumns(std::u16string_view text, int columns);

}  // namespace vantrel::sidebar
