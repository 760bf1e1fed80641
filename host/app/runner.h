// The sidebar running: its plug-in instances on this thread, the message loop that carries
// their windows and timers, the front end (terminal, JSON lines, PNG snapshot) redrawn after
// every panel change, and the saves: after each change of a plug-in's settings the host can
// see (a row removed, a menu entry toggled, a property set) and at exit, whatever IsDirty says.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/app/cli.h"
#include "host/app/instance.h"
#include "host/app/panel_view.h"
#include "host/store/store.h"
#include "platform/user/menus.h"

namespace vantrel::sidebar {

class Runner final : public SiteOwner {
 public:
  Runner(const Options& options, Store& store);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Starts the instances; a record marked added is stored once its plug-in has started. An
  // instance that cannot start is reported and left out (its stored settings untouched).
  // Returns the exit code.
  int Run(const std::vector<InstanceRecord>& records, const std::optional<InstanceRecord>& added);

  // SiteOwner
  long DisplayState() override { return state_; }
  long PanelWidth() override { return options_.width; }
  void PanelChanged() override { changed_ = true; }
  void ShowDetails(IPanelItemHandler* row) override;

 private:
  struct Selected {
    PluginInstance* instance = nullptr;
    RowView* row = nullptr;
  };

  void Loop();
  void Redraw();
  void OnKey(WPARAM key);
  Selected Selection();
  void SaveInstance(PluginInstance& instance);
  void OpenMenu();
  void ChooseMenuEntry(int number);
  void SetState(long state);

  const Options& options_;
  Store& store_;
  long state_;
  std::vector<std::unique_ptr<PluginInstance>> instances_;
  std::vector<PanelView> views_;
  bool changed_ = true;
  bool done_ = false;
  int exitCode_ = 0;
  long selected_ = 0;
  std::string footer_;
  std::vector<std::string> lastJson_;
  std::string lastFrame_;
  // The context menu while it is shown: its entries' ids start at 1.
  struct MenuDestroyer {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
  };
  std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer> menu_;
  PluginInstance* menuOwner_ = nullptr;
  ComPtr<IUnknown> details_;
};

}  // namespace vantrel::sidebar
