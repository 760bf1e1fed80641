// The sidebar's command layer: what the user can do to the panels, whichever way the command
// comes (a key, a line of an --input script, a front end's click). Each command returns its
// Outcome; the runner reports it to the front ends. Row commands act on the selected row of the
// panels as shown; the selection, the open context menu and the details control live here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/app/details_area.h"
#include "host/app/options_frame.h"
#include "host/app/outcome.h"
#include "host/app/panel_view.h"
#include "platform/user/menus.h"

namespace vantrel::sidebar {

// What the commands need of the sidebar that runs them.
class CommandHost {
 public:
  // The panels in order, one per instance; drawn afresh first when a change is not shown yet, so
  // a command acts on what the user sees.
  virtual const std::vector<PanelView>& ShownPanels() = 0;
  virtual PluginInstance* InstanceOfPanel(std::size_t index) = 0;
  virtual long PanelWidth() = 0;
  virtual void SetDisplayState(long state) = 0;
  // Stores the instance's settings now (after a change the host could see).
  virtual void Save(PluginInstance& instance) = 0;

 protected:
  ~CommandHost() = default;
};

// The details while they are shown: whose they are and what the plug-in said of them.
struct DetailsShown {
  std::size_t panel = 0;  // the panel of the row they belong to
  std::u16string title;
  long flags = 0;
  HWND window = nullptr;  // the details area
};

struct MenuEntryView {
  std::string text;  // without the mnemonic marker
  bool checked = false;
};

class PanelCommands {
 public:
  explicit PanelCommands(CommandHost& host) : host_(host) {}
  PanelCommands(const PanelCommands&) = delete;
  PanelCommands& operator=(const PanelCommands&) = delete;

  Outcome Open();
  Outcome Action(long bits);  // kItemAction* bits
  Outcome Details();
  Outcome Remove();
  // The context menu of the selected row's instance (of the first instance when none is).
  Outcome Menu();
  // Chooses entry `number` (from 1) of the open menu, opening it first when it is not open.
  Outcome MenuEntry(int number);
  // Closes the menu, else the details.
  Outcome Close();
  Outcome State(long state);
  // The instance's options pages (ISpecifyPropertyPages) in the sidebar's options frame; options
  // shown before are closed first, without applying. After each Apply the instance is saved.
  Outcome Options();
  Outcome Move(long delta);
  Outcome Select(long row);
  // A row's details: CreateDetailsView, whose control the sidebar sites and shows in the details
  // area while they are shown; details shown before are closed first.
  Outcome ShowDetails(IPanelItemHandler* row);
  const DetailsShown* ShownDetails() const { return details_ ? &shown_ : nullptr; }
  // A key for the details area goes to its control first; true when the control took it.
  bool TranslateDetailsKey(MSG& msg) { return details_ && details_->TranslateKey(msg); }
  // The options frame while it is open, else null.
  const OptionsFrame* ShownOptions();
  // A key for the options frame goes to its page first, then to the frame; true when taken.
  bool TranslateOptionsKey(MSG& msg) { return options_ && options_->TranslateKey(msg); }

  long Selected() const { return selected_; }
  void KeepSelectionWithin(long rows);
  const std::vector<MenuEntryView>* OpenMenu() const { return menu_ ? &menuEntries_ : nullptr; }
  // Lets go of the menu, the details control and the options pages, before the plug-ins go.
  void Release();

 private:
  struct Target {
    PluginInstance* instance = nullptr;
    const RowView* row = nullptr;
  };
  Target Selection();
  PluginInstance* InstanceTarget();
  // The panel whose rows hold the row; the first when none does.
  std::size_t PanelOfRow(IPanelItemHandler* row);

  CommandHost& host_;
  long selected_ = 0;
  // The context menu while it is shown: its entries' ids start at 1.
  UniqueMenu menu_;
  PluginInstance* menuOwner_ = nullptr;
  std::vector<MenuEntryView> menuEntries_;
  std::unique_ptr<DetailsArea> details_;
  DetailsShown shown_;
  std::unique_ptr<OptionsFrame> options_;
};

}  // namespace vantrel::sidebar
