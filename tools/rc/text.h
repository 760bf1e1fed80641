// UTF-8 and UTF-16 conversions of the compiler: scripts are UTF-8, resources hold UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::rc {

// Decodes the UTF-8 sequence at bytes[at] onto `out` as UTF-16 and advances `at`; false for a
// malformed, overlong or surrogate sequence.
bool AppendUtf8(std::string_view bytes, std::size_t& at, std::u16string& out);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string UpperAscii(std::u16string text);

}  // namespace vantrel::rc
