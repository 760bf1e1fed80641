// All of a module's resources as one blob in the layout of platform/res/blob_format.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/rc/rc.h"

namespace vantrel::rc {

// Nullopt, with the reason in `why`, when the resources do not fit the layout's 31-bit offsets.
std::optional<std::vector<std::uint8_t>> WriteBlob(const std::vector<Resource>& resources, std::string& why);

}  // namespace vantrel::rc
