// The names that scripts take from the platform headers: window, dialog and control styles and a
// few others, with their documented values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel::rc {

std::optional<std::uint32_t> LookupConstant(std::string_view name);

}  // namespace vantrel::rc
