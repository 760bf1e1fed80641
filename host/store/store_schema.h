// The store's layout and its upgrades. Layout 1 kept an instance as name, clsid, settings and
// position; layout 2 adds its revision, the reason its plug-in refused its settings and a refused
// stream kept beside it, and puts the small columns before the settings so that reading a
// revision never reads through a large stream.
#pragma once

#include <string>

#include "platform/sqlite/database.h"

namespace vantrel::sidebar {

// The layout this sidebar writes; a store with a higher number comes from a newer one.
constexpr int kSchemaVersion = 2;

// Checks the file's layout and brings an older one up to this one in one transaction (a new
// file gets it from scratch). False with error set to one line naming the file and the cause;
// a file that is no store of ours is left as it was.
bool PrepareLayout(sqlite::Database& db, const std::string& path, std::string& error);

}  // namespace vantrel::sidebar
