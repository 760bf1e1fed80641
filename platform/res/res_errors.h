// The lookup error that platform/base/errors.h does not hold yet: the windowing layer, which
// sits above this one, defines ERROR_RESOURCE_NAME_NOT_FOUND with this value.
#pragma once

#include "platform/base/wintypes.h"

namespace vantrel::res {
inline constexpr DWORD kResourceNameNotFound = 1814;
}
