#include "host/app/json_frontend.h"

#include "host/app/json_view.h"

namespace vantrel::sidebar {

bool JsonFrontEnd::Present(const SidebarView& view, std::string& error) {
  static const std::vector<WindowView> kNone;
  const std::vector<WindowView>& windows = view.windows != nullptr ? *view.windows : kNone;
  // Without a panel the windows still have a line of their own.
  if (view.panels.empty()) {
    lastLines_.resize(1);
    std::string line = "{\"windows\": " + WindowsJson(windows) + "}";
    if (line == lastLines_[0]) return true;
    if (!out_.Write(line + "\n", error)) return false;
    lastLines_[0] = std::move(line);
    return true;
  }
  lastLines_.resize(view.panels.size());
  for (std::size_t i = 0; i < view.panels.size(); ++i) {
    const DetailsShown* details = view.details != nullptr && view.details->panel == i ? view.details : nullptr;
    std::string line = PanelJson(view.panels[i], windows.empty() ? nullptr : &windows, details);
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
