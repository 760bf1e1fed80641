#include "host/app/json_frontend.h"

#include <iostream>

#include "host/app/json_view.h"

namespace vantrel::sidebar {

bool JsonFrontEnd::Present(const SidebarView& view, std::string&) {
  lastLines_.resize(view.panels.size());
  for (std::size_t i = 0; i < view.panels.size(); ++i) {
    std::string line = PanelJson(view.panels[i]);
    if (line == lastLines_[i]) continue;
    std::cout << line << "\n" << std::flush;
    lastLines_[i] = std::move(line);
  }
  return true;
}

void JsonFrontEnd::Report(const Outcome& outcome) { std::cout << OutcomeJson(outcome) << "\n" << std::flush; }

}  // namespace vantrel::sidebar
