/*
 * Carries out the user's commands on the plug-ins' panels and reports what happened as an Outcome.
 * Row commands go through Selection, which turns one selected index into a row and its instance;
 * menu and options go to the plug-in InstanceTarget picks. The object holds at most one menu, one
 * details area and one options frame, and opening a new one replaces the old. Refused serves
 * commands with nothing to act on, while Answered turns the plug-in's HRESULT into text. Remove,
 * MenuEntry and applied options pages end in the host's Save.
 */
#include "host/app/panel_commands.h"

#include <algorithm>

#include "host/app/shell_ids.h"
#include "platform/base/unique_any.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"
#include "platform/res/resources.h"

namespace vantrel::sidebar {

namespace {

// MenuEntry subtracts this to turn a menu id into the offset the plug-in knows its command by.
constexpr UINT kMenuFirstId = 1;
constexpr UINT kMenuLastId = 0x7FFF;

// The page CLSIDs of ISpecifyPropertyPages::GetPages, in task memory the caller frees.
using UniquePageList = UniqueAny<GUID*, CoTaskMemFree>;

// The outcome of a call that the plug-in may leave to the host with E_NOTIMPL.
Outcome Answered(std::string command, HRESULT hr, std::string done) {
  Outcome outcome;
  outcome.command = std::move(command);
  outcome.hresult = hr;
  // Tested before FAILED, which is true for E_NOTIMPL as well; this way ok stays true and a call
  // left to the host does not read as an error.
  if (hr == E_NOTIMPL) {
    outcome.result = "left to the host";
  } else if (FAILED(hr)) {
    outcome.ok = false;
    outcome.result = "failed: " + DescribeHresult(hr);
  } else {
    outcome.result = std::move(done);
  }
  return outcome;
}

std::string MenuText(HMENU menu, UINT id) {
  char16_t text[256] = {};
  GetMenuStringW(menu, id, text, 255, MF_BYCOMMAND);
  std::u16string shown;
  for (const char16_t* c = text; *c != 0; ++c)
    if (*c != u'&') shown += *c;  // the mnemonic marker is not shown
  return WideToUtf8(shown);
}

long RowCount(const std::vector<PanelView>& panels) {
  long rows = 0;
  for (const PanelView& panel : panels) rows += static_cast<long>(panel.rows.size());
  return rows;
}

// The title line of a row's host item, as the row's own lines say.
std::string RowTitle(IPanelItemHandler* row) {
  ComPtr<IPanelItem> item;
  UniqueBstr title;
  if (FAILED(row->QueryInterface(IID_IPanelItem, item.put_void())) || FAILED(item->GetTitleLine(title.put())))
    return "the row";
  return WideToUtf8(title.view());
}

const char* StateName(long state) {
  switch (state) {
    case kStateExpanded:
      return "expanded";
    case kStateTitleOnly:
      return "title only";
    default:
      return "floating";
  }
}

}  // namespace

PanelCommands::Target PanelCommands::Selection() {
  // Rows are counted across panels: with panels of 3 and 2 rows, selected_ 3 is the first row of
  // the second panel. An index past the last row gives an empty target, which callers must check
  // for.
  const std::vector<PanelView>& panels = host_.ShownPanels();
  long index = 0;
  for (std::size_t i = 0; i < panels.size(); ++i)
    for (const RowView& row : panels[i].rows)
      if (index++ == selected_) return {host_.InstanceOfPanel(i), &row};
  return {};
}

PluginInstance* PanelCommands::InstanceTarget() {
  PluginInstance* owner = Selection().instance;
  // With no row selected the first panel's plug-in is used; callers take null to mean there is no
  // panel.
  return owner != nullptr ? owner : host_.InstanceOfPanel(0);
}

void PanelCommands::KeepSelectionWithin(long rows) {
  // The index can end up past the last row when rows go: with 3 left, 5 becomes 2; with none left
  // it becomes 0.
  if (selected_ >= rows) selected_ = rows > 0 ? rows - 1 : 0;
}

Outcome PanelCommands::Open() {
  const Target target = Selection();
  if (target.row == nullptr || !target.row->handler) return Refused("open", "no row selected");
  // Handler and title are copied out first: target.row points into the host's list, which may
  // change while the plug-in runs OpenItem.
  const ComPtr<IPanelItemHandler> handler = target.row->handler;
  const std::string title = WideToUtf8(target.row->titleLine);
  return Answered("open", handler->OpenItem(), "opened " + title);
}

Outcome PanelCommands::Action(long bits) {
  const std::string command = "action " + std::to_string(bits);
  const Target target = Selection();
  if (target.row == nullptr || !target.row->handler) return Refused("action", "no row selected");
  const ComPtr<IPanelItemHandler> handler = target.row->handler;
  Outcome outcome = Answered("action", handler->ItemAction(bits), "done");
  outcome.command = command;
  return outcome;
}

Outcome PanelCommands::Details() {
  const Target target = Selection();
  if (target.row == nullptr || !target.row->handler) return Refused("details", "no row selected");
  const ComPtr<IPanelItemHandler> handler = target.row->handler;
  return ShowDetails(handler.Get());
}

std::size_t PanelCommands::PanelOfRow(IPanelItemHandler* row) {
  const std::vector<PanelView>& panels = host_.ShownPanels();
  for (std::size_t i = 0; i < panels.size(); ++i)
    for (const RowView& shown : panels[i].rows)
      if (shown.handler.Get() == row) return i;
  // A row no panel shows counts as the first panel's.
  return 0;
}

Outcome PanelCommands::ShowDetails(IPanelItemHandler* row) {
  // One details area at a time: the row's details replace what was shown.
  const bool replaced = details_ != nullptr;
  // Closed before the plug-in is asked, so a failed call also leaves no details open.
  details_.reset();
  const std::size_t panel = PanelOfRow(row);
  UniqueBstr title;
  long flags = 0;
  ComPtr<IUnknown> control;
  const HRESULT hr = row->CreateDetailsView(title.put(), &flags, control.put(), 0);
  Outcome outcome;
  outcome.command = "details";
  outcome.hresult = hr;
  if (FAILED(hr)) {
    // A failed call hands out no title: the row's own line names it. E_NOTIMPL leaves the
    // details to the host, which has none of its own.
    outcome.ok = false;
    outcome.result = "details of " + RowTitle(row) +
                     (hr == E_NOTIMPL ? std::string(": the plug-in offers no details view")
                                      : ": the details control could not be created: " + DescribeHresult(hr));
  } else if (!control) {
    // Success without a control leaves ok true: the plug-in answered, there is just nothing to
    // show.
    outcome.result = "details of " + WideToUtf8(title.view()) + ": the plug-in made no details control";
  } else {
    const std::u16string shownTitle(title.view());
    std::string error;
    details_ = DetailsArea::Show(shownTitle, std::move(control), error);
    outcome.result = "details of " + WideToUtf8(shownTitle);
    if (details_) {
      shown_ = {panel, shownTitle, flags, details_->Window()};
      outcome.result += ": shown";
    } else {
      outcome.ok = false;
      outcome.result += ": " + error;
    }
  }
  if (replaced) outcome.result += " (the details shown before were closed)";
  return outcome;
}

Outcome PanelCommands::Remove() {
  const Target target = Selection();
  if (target.row == nullptr || !target.row->handler) return Refused("remove", "no row selected");
  const ComPtr<IPanelItemHandler> handler = target.row->handler;
  const long id = target.row->id;
  const std::string title = WideToUtf8(target.row->titleLine);
  const HRESULT hr = handler->RemoveItem(0);
  // E_NOTIMPL leaves taking the row out of the panel to the host; the plug-in has changed its
  // list either way, so the settings are saved at once.
  if (SUCCEEDED(hr) || hr == E_NOTIMPL) target.instance->PanelHost()->RemoveItemById(id);
  host_.Save(*target.instance);
  Outcome outcome = Answered("remove", hr, "removed " + title);
  if (hr == E_NOTIMPL) outcome.result = "removed " + title + " (the host took the row out)";
  return outcome;
}

Outcome PanelCommands::Menu() {
  PluginInstance* owner = InstanceTarget();
  if (owner == nullptr) return Refused("menu", "no panel");
  // The old entries and owner go first, so a failure below leaves none of them behind.
  menuEntries_.clear();
  menuOwner_ = nullptr;
  auto contextMenu = ComPtr<IUnknown>(owner->Plugin()).As<IContextMenu>();
  menu_.reset(CreatePopupMenu());
  HRESULT hr = E_NOINTERFACE;
  if (contextMenu && menu_) hr = contextMenu->QueryContextMenu(menu_.get(), 0, kMenuFirstId, kMenuLastId, 0);
  // A menu the plug-in left empty is treated like none. Dropping menu_ matters, as MenuEntry takes
  // a non-null menu_ for an open menu.
  if (FAILED(hr) || GetMenuItemCount(menu_.get()) <= 0) {
    menu_.reset();
    Outcome outcome = Refused("menu", "no context menu");
    if (contextMenu) outcome.hresult = hr;
    return outcome;
  }
  menuOwner_ = owner;
  Outcome outcome;
  outcome.command = "menu";
  outcome.hresult = hr;
  for (int i = 0; i < GetMenuItemCount(menu_.get()); ++i) {
    const UINT id = GetMenuItemID(menu_.get(), i);
    const bool checked = (GetMenuState(menu_.get(), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    // Added in menu order, so entry number n is menuEntries_[n - 1]. The result reads like "1 [ ]
    // Settings  2 [x] Sound".
    menuEntries_.push_back({MenuText(menu_.get(), id), checked});
    if (i > 0) outcome.result += "  ";
    outcome.result += std::to_string(i + 1) + (checked ? " [x] " : " [ ] ") + menuEntries_.back().text;
  }
  return outcome;
}

Outcome PanelCommands::MenuEntry(int number) {
  const std::string command = "menu entry " + std::to_string(number);
  if (!menu_) {
    // An entry can be chosen without opening the menu first; a refusal is renamed to the command
    // the user gave.
    Outcome opened = Menu();
    if (!opened.ok) {
      opened.command = command;
      return opened;
    }
  }
  const int count = GetMenuItemCount(menu_.get());
  PluginInstance* owner = menuOwner_;
  // The menu is used up from here, by a wrong number as much as by a choice, so the next entry
  // opens a fresh one.
  menuOwner_ = nullptr;
  if (number < 1 || number > count) {
    menu_.reset();
    return Refused("menu entry", "the menu has no entry " + std::to_string(number) + " (it has " +
                                     std::to_string(count) + ")");
  }
  // Entry 3 is position 2. Id and text are read before the menu is destroyed; the command then
  // runs with no menu open.
  const UINT id = GetMenuItemID(menu_.get(), number - 1);
  const std::string text = menuEntries_[static_cast<std::size_t>(number - 1)].text;
  menu_.reset();
  auto contextMenu = ComPtr<IUnknown>(owner->Plugin()).As<IContextMenu>();
  if (!contextMenu) return Refused("menu entry", "no context menu");
  CMINVOKECOMMANDINFO info{};
  info.cbSize = sizeof info;
  // A verb that is a small integer is a command offset, not a name: id 3 is passed as 2. The limit
  // kMenuLastId keeps the offset within a WORD.
  info.lpVerb = MAKEINTRESOURCEA(static_cast<WORD>(id - kMenuFirstId));
  info.nShow = SW_SHOWNORMAL;
  const HRESULT hr = contextMenu->InvokeCommand(&info);
  // Saved whatever hr says, as the command may have changed settings before it failed.
  host_.Save(*owner);
  Outcome outcome = Answered("menu entry", hr, "chose " + text);
  outcome.command = command;
  return outcome;
}

Outcome PanelCommands::Close() {
  Outcome outcome;
  outcome.command = "close";
  // One thing goes per call, in the order menu, options, details. ShownOptions drops a frame the
  // user has already closed, so that one is not reported here.
  if (menu_) {
    menu_.reset();
    menuOwner_ = nullptr;
    outcome.result = "menu closed";
  } else if (ShownOptions() != nullptr) {
    options_.reset();
    outcome.result = "options closed";
  } else if (details_) {
    details_.reset();
    outcome.result = "details closed";
  } else {
    outcome.result = "nothing to close";
    outcome.quiet = true;
  }
  return outcome;
}

Outcome PanelCommands::State(long state) {
  if (state != kStateExpanded && state != kStateTitleOnly && state != kStateFloating)
    return Refused("state", "no display state " + std::to_string(state));
  host_.SetDisplayState(state);
  Outcome outcome;
  outcome.command = "state " + std::to_string(state);
  outcome.result = StateName(state);
  return outcome;
}

Outcome PanelCommands::Options() {
  PluginInstance* owner = InstanceTarget();
  if (owner == nullptr) return Refused("options", "no panel");
  auto pages = ComPtr<IUnknown>(owner->Plugin()).As<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
  if (!pages) {
    Outcome outcome = Refused("options", "the plug-in has no options page");
    outcome.hresult = E_NOINTERFACE;
    return outcome;
  }
  CAUUID list{};
  const HRESULT hr = pages->GetPages(&list);
  // The list is owned before hr is checked, so it is freed on every return below; it starts
  // zeroed, so there is nothing to free when the plug-in set nothing.
  const UniquePageList owned(list.pElems);
  const std::string name = "options of " + owner->Name();
  // Starts as a refusal, so the early returns only fill in the text; ok turns true once the frame
  // is shown.
  Outcome outcome = Refused("options", "");
  outcome.hresult = hr;
  if (FAILED(hr)) {
    outcome.result = name + ": the plug-in could not name its options pages: " + DescribeHresult(hr);
    return outcome;
  }
  if (list.cElems == 0 || list.pElems == nullptr) {
    outcome.result = name + ": the plug-in has no options page";
    return outcome;
  }
  const bool replaced = options_ != nullptr && options_->IsOpen();
  options_.reset();
  // The instance may be gone by the time a page applies: it is looked up again then.
  auto applied = [this, owner] {
    // owner is only compared here, not dereferenced; the loop ends at the null InstanceOfPanel
    // gives when there is no further panel.
    for (std::size_t i = 0; PluginInstance* instance = host_.InstanceOfPanel(i); ++i)
      if (instance == owner) host_.Save(*instance);
  };
  std::string error;
  options_ = OptionsFrame::Show(std::span<const CLSID>(list.pElems, list.cElems), owner->Plugin(), applied, error);
  if (!options_) {
    outcome.result = name + ": " + error;
    return outcome;
  }
  outcome.ok = true;
  outcome.result = name + ": shown";
  if (replaced) outcome.result += " (the options shown before were closed)";
  return outcome;
}

const OptionsFrame* PanelCommands::ShownOptions() {
  // A frame closed by its own buttons stays in options_ until this notices, so callers get null
  // rather than a closed frame.
  if (options_ && !options_->IsOpen()) options_.reset();
  return options_.get();
}

Outcome PanelCommands::Move(long delta) {
  const long rows = RowCount(host_.ShownPanels());
  // This has to come before the clamp, whose upper bound would be -1, below its lower one. With 5
  // rows, index 3 and delta 4 stop at index 4.
  if (rows == 0) return Refused("select", "no rows");
  return Select(std::clamp(selected_ + delta, 0L, rows - 1));
}

Outcome PanelCommands::Select(long row) {
  const long rows = RowCount(host_.ShownPanels());
  // Rows count from 0 in the code and from 1 in what the user reads.
  if (row < 0 || row >= rows) return Refused("select", "no row " + std::to_string(row + 1));
  Outcome outcome;
  outcome.command = "select";
  // Picking another row closes the details of the one before.
  const bool closing = details_ != nullptr && row != selected_;
  // Selecting the same row again, as Move does at either end, keeps the details open.
  if (closing) details_.reset();
  selected_ = row;
  const Target target = Selection();
  outcome.result = "row " + std::to_string(row + 1) + ": " + WideToUtf8(target.row->titleLine);
  if (closing) outcome.result += "; details closed";
  outcome.quiet = !closing;
  return outcome;
}

// Lets go of the menu, the details and the options together, with no outcome to report; selected_
// stays as it is.
void PanelCommands::Release() {
  menu_.reset();
  menuOwner_ = nullptr;
  menuEntries_.clear();
  details_.reset();
  options_.reset();
}

}  // namespace vantrel::sidebar
