// Splits the persisted comma-separated symbol string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Appends the symbols of `symbols` to `out` (which is not cleared). No blanks are trimmed and no
// case changes; a comma that opens the rest is kept as part of the last symbol.
void SplitSymbols(std::u16string_view symbols, std::vector<std::u16string>& out);

}  // namespace vantrel
