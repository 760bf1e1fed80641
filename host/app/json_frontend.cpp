#include "host/app/json_frontend.h"

#include "host/app/json_view.h"

namespace vantrel::sidebar {

bool JsonFrontEnd::Present(const SidebarView& view, std::string& error) {
  lastLines_.resize(view.panels.size());
  for (std::size_t i = 0; i < view.panels.size(); ++i) {
    std::string line = PanelJson(view.panels[i]);
    if (line == lastLines_[i]) continue;
    if (!out_.Write(line + "\n", error)) return false;
    lastLines_[i] = std::move(line);
  }
  return true;
}

void JsonFrontEnd::Report(const Outcome& outcome) {
  std::string ignored;  // a failed write shows again at the next Present, which reports it
  out_.Write(OutcomeJson(outcome) + "\n", ignored);
}

}  // namespace vantrel::sidebar
