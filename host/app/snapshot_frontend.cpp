/*
 * Passes the view's panels and windows to WriteSnapshot, with an empty list when the view has no
 * windows.
 */
#include "host/app/snapshot_frontend.h"

#include "host/app/snapshot.h"

namespace vantrel::sidebar {

bool SnapshotFrontEnd::Present(const SidebarView& view, std::string& error) {
  static const std::vector<WindowView> kNone;
  return WriteSnapshot(view.panels, view.width, view.windows != nullptr ? *view.windows : kNone, path_, error);
}

}  // namespace vantrel::sidebar
