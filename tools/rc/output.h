// Writing the compiler's outputs so that a failed or interrupted run leaves none half-written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::rc {

// Writes `bytes` to a temporary file beside `path` and renames it over `path`; on failure the
// temporary file is removed, `path` is untouched and `why` says what failed.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& why);

// A make-style dependency file: `target` depends on every input.
std::string DepfileText(const std::string& target, const std::vector<std::string>& inputs);

}  // namespace vantrel::rc
