// JSON string literals, for the terminal tools and front ends that print JSON lines.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Appends `utf8` to `out` as a JSON string literal: quotes, backslashes and control characters
// escaped, everything else (UTF-8 included) as it is.
void AppendJsonString(std::string& out, std::string_view utf8);

// A JSON string literal of UTF-16 text, as UTF-8.
std::string JsonString(std::u16string_view text);

}  // namespace vantrel
