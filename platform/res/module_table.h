// The process-wide table of modules and their registered resources (filled through module.h),
// and lookups in one module's resources.
#pragma once

#include <optional>

#include "platform/base/wintypes.h"
#include "platform/res/blob_view.h"

namespace vantrel::res {

// The resources of `module` (null means the executable's), if it registered any; else the last
// error is ERROR_RESOURCE_DATA_NOT_FOUND.
std::optional<BlobView> FindModuleBlob(HINSTANCE module);
// The entry of that type and name in `blob`; else null, with the last error set as
// FindResource sets it.
const blob::Entry* FindEntry(const BlobView& blob, const ResourceKey& name, const ResourceKey& type);

}  // namespace vantrel::res
