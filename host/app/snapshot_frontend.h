// --snapshot: the PNG of the panels (snapshot.h) written again after every change.
#pragma once

#include <string>

#include "host/app/frontend.h"

namespace vantrel::sidebar {

class SnapshotFrontEnd final : public FrontEnd {
 public:
  explicit SnapshotFrontEnd(std::string path) : path_(std::move(path)) {}
  bool Present(const SidebarView& view, std::string& error) override;

 private:
  std::string path_;
};

}  // namespace vantrel::sidebar
