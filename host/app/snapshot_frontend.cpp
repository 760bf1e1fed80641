#include "host/app/snapshot_frontend.h"

#include "host/app/snapshot.h"

namespace vantrel::sidebar {

bool SnapshotFrontEnd::Present(const SidebarView& view, std::string& error) {
  return WriteSnapshot(view.panels, view.width, path_, error);
}

}  // namespace vantrel::sidebar
