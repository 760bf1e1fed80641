// --json: each panel as one JSON line whenever it changes, and each event played as a line of
// its own (json_view.h has both forms).
#pragma once

#include <string>
#include <vector>

#include "host/app/frontend.h"
#include "host/app/standard_output.h"

namespace vantrel::sidebar {

class JsonFrontEnd final : public FrontEnd {
 public:
  bool Present(const SidebarView& view, std::string& error) override;
  void Report(const Outcome& outcome) override;
  bool ReaderGone() const override { return out_.ReaderGone(); }

 private:
  TextOutput out_;
  std::vector<std::string> lastLines_;  // per panel
};

}  // namespace vantrel::sidebar
