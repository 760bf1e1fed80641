// The C++ source that embeds a module's resource blob and registers it under the module's
// own handle when the module is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::rc {

// `script` is named in the source's opening comment.
std::string WriteEmbeddingSource(const std::vector<std::uint8_t>& blob, std::string_view script);

}  // namespace vantrel::rc
