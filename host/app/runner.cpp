#include "host/app/runner.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "host/app/json_view.h"
#include "host/app/keys.h"
#include "host/app/shell_ids.h"
#include "host/app/snapshot.h"
#include "host/app/terminal_view.h"
#include "platform/base/sync.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"
#include "platform/res/resources.h"
#include "platform/user/user.h"

namespace vantrel::sidebar {

namespace {

constexpr UINT kKeyMessage = WM_APP + 0x200;
constexpr UINT kMenuFirstId = 1;
constexpr UINT kMenuLastId = 0x7FFF;

int TerminalColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS"); columns != nullptr && std::atoi(columns) >= 20)
    return std::atoi(columns);
  return 160;
}

std::string MenuText(HMENU menu, UINT id) {
  char16_t text[256] = {};
  GetMenuStringW(menu, id, text, 255, MF_BYCOMMAND);
  std::u16string shown;
  for (const char16_t* c = text; *c != 0; ++c)
    if (*c != u'&') shown += *c;  // the mnemonic marker is not shown
  return WideToUtf8(shown);
}

}  // namespace

Runner::Runner(const Options& options, Store& store) : options_(options), store_(store), state_(options.state) {
  // A message box of a plug-in lands in the footer instead of on top of the terminal.
  user::SetMessageBoxSink([this](HWND, std::u16string_view text, std::u16string_view caption, UINT) {
    footer_ = WideToUtf8(caption.empty() ? text : std::u16string(caption) + u": " + std::u16string(text));
    changed_ = true;
    return IDOK;
  });
}

Runner::~Runner() {
  user::SetMessageBoxSink({});
  menu_.reset();
  details_.Reset();
  for (auto& instance : instances_) instance->Stop();
  instances_.clear();
}

int Runner::Run(const std::vector<InstanceRecord>& records, const std::optional<InstanceRecord>& added) {
  auto start = [&](const InstanceRecord& record) -> PluginInstance* {
    std::string error;
    auto instance = PluginInstance::Start(record, *this, error);
    if (!instance) {
      std::cerr << "sidebar: " << error << "\n";
      exitCode_ = 1;
      return nullptr;
    }
    instances_.push_back(std::move(instance));
    return instances_.back().get();
  };
  for (const InstanceRecord& record : records) start(record);
  PluginInstance* target = nullptr;
  if (added) {
    target = start(*added);
    if (target == nullptr) return 1;
    std::vector<std::uint8_t> settings;
    std::string error;
    if (!target->SaveBytes(settings, error) || !store_.AddInstance(added->name, added->clsid, settings)) {
      std::cerr << "sidebar: " << (error.empty() ? store_.Error() : error) << "\n";
      return 1;
    }
  }
  if (instances_.empty()) {
    std::cerr << "sidebar: nothing to show; add a display plug-in with --add\n";
    return 1;
  }
  if (!options_.properties.empty()) {
    if (target == nullptr && instances_.size() == 1) target = instances_.front().get();
    if (target == nullptr) {
      std::cerr << "sidebar: --set needs --instance NAME when the sidebar shows several instances\n";
      return 2;
    }
    for (const auto& [property, value] : options_.properties) {
      std::string error;
      if (!target->SetProperty(property, value, error)) {
        std::cerr << "sidebar: " << error << "\n";
        return 1;
      }
    }
    SaveInstance(*target);
  }
  for (auto& instance : instances_)
    if (auto notify = ComPtr<IUnknown>(instance->Plugin()).As<IPanelNotify>()) notify->NotifyDisplayState(state_);

  Loop();

  // Saved before anything is released, whatever IsDirty says.
  for (auto& instance : instances_) SaveInstance(*instance);
  Redraw();
  menu_.reset();
  details_.Reset();
  for (auto& instance : instances_) instance->Stop();
  instances_.clear();
  views_.clear();
  CoFreeUnusedLibraries();
  return exitCode_;
}

void Runner::Loop() {
  KeyReader keys(GetCurrentThreadId(), kKeyMessage, !options_.json, !options_.json);
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (options_.duration)
    deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*options_.duration));
  while (!done_) {
    MSG msg{};
    while (!done_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        done_ = true;
      } else if (msg.hwnd == nullptr && msg.message == kKeyMessage) {
        OnKey(msg.wParam);
      } else {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    if (changed_) Redraw();
    if (done_) break;
    DWORD wait = INFINITE;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) break;
      wait = static_cast<DWORD>(left);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  }
}

void Runner::Redraw() {
  changed_ = false;
  views_.clear();
  for (auto& instance : instances_) views_.push_back(ReadPanel(*instance, state_, options_.width));
  long rows = 0;
  for (const PanelView& view : views_) rows += static_cast<long>(view.rows.size());
  if (selected_ >= rows) selected_ = rows > 0 ? rows - 1 : 0;

  if (options_.json) {
    lastJson_.resize(views_.size());
    for (std::size_t i = 0; i < views_.size(); ++i) {
      std::string line = PanelJson(views_[i]);
      if (line == lastJson_[i]) continue;
      std::cout << line << "\n" << std::flush;
      lastJson_[i] = std::move(line);
    }
  } else {
    TerminalFrame frame;
    frame.ansi = isatty(STDOUT_FILENO) != 0;
    frame.columns = TerminalColumns();
    frame.pixelWidth = options_.width;
    frame.selected = selected_;
    frame.footer = footer_;
    std::string text = RenderTerminal(views_, frame);
    if (text != lastFrame_) {
      std::cout << text << (frame.ansi ? "" : "\n") << std::flush;
      lastFrame_ = std::move(text);
    }
  }
  if (!options_.snapshot.empty()) {
    std::string error;
    if (!WriteSnapshot(views_, options_.width, options_.snapshot, error)) {
      std::cerr << "sidebar: " << error << "\n";
      exitCode_ = 1;
    }
  }
}

Runner::Selected Runner::Selection() {
  long index = 0;
  for (std::size_t i = 0; i < views_.size() && i < instances_.size(); ++i)
    for (RowView& row : views_[i].rows)
      if (index++ == selected_) return {instances_[i].get(), &row};
  return {};
}

void Runner::SaveInstance(PluginInstance& instance) {
  std::string error;
  if (!instance.SaveTo(store_, error)) {
    std::cerr << "sidebar: " << error << "\n";
    exitCode_ = 1;
  }
}

void Runner::ShowDetails(IPanelItemHandler* row) {
  BSTR title = nullptr;
  long flags = 0;
  ComPtr<IUnknown> control;
  const HRESULT hr = row->CreateDetailsView(&title, &flags, control.put(), 0);
  UniqueBstr owned(title);
  if (FAILED(hr)) {
    footer_ = "no details: " + DescribeHresult(hr);
  } else {
    // The host owns the control from here on and keeps it while its details are shown.
    details_ = std::move(control);
    footer_ = "details: " + WideToUtf8(owned.view());
  }
  changed_ = true;
}

void Runner::SetState(long state) {
  state_ = state;
  for (auto& instance : instances_)
    if (auto notify = ComPtr<IUnknown>(instance->Plugin()).As<IPanelNotify>()) notify->NotifyDisplayState(state);
  changed_ = true;
}

void Runner::OpenMenu() {
  PluginInstance* owner = Selection().instance;
  if (owner == nullptr && !instances_.empty()) owner = instances_.front().get();
  if (owner == nullptr) return;
  auto contextMenu = ComPtr<IUnknown>(owner->Plugin()).As<IContextMenu>();
  menu_.reset(CreatePopupMenu());
  if (!contextMenu || !menu_ || FAILED(contextMenu->QueryContextMenu(menu_.get(), 0, kMenuFirstId, kMenuLastId, 0)) ||
      GetMenuItemCount(menu_.get()) <= 0) {
    menu_.reset();
    footer_ = "no context menu";
    changed_ = true;
    return;
  }
  menuOwner_ = owner;
  footer_ = "menu:";
  for (int i = 0; i < GetMenuItemCount(menu_.get()); ++i) {
    const UINT id = GetMenuItemID(menu_.get(), i);
    const bool checked = (GetMenuState(menu_.get(), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    footer_ += "  " + std::to_string(i + 1) + (checked ? " [x] " : " [ ] ") + MenuText(menu_.get(), id);
  }
  footer_ += "   (number: toggle, Esc: close)";
  changed_ = true;
}

void Runner::ChooseMenuEntry(int number) {
  if (!menu_ || menuOwner_ == nullptr || number < 1 || number > GetMenuItemCount(menu_.get())) return;
  const UINT id = GetMenuItemID(menu_.get(), number - 1);
  menu_.reset();
  auto contextMenu = ComPtr<IUnknown>(menuOwner_->Plugin()).As<IContextMenu>();
  if (!contextMenu) return;
  CMINVOKECOMMANDINFO info{};
  info.cbSize = sizeof info;
  info.lpVerb = MAKEINTRESOURCEA(static_cast<WORD>(id - kMenuFirstId));
  info.nShow = SW_SHOWNORMAL;
  const HRESULT hr = contextMenu->InvokeCommand(&info);
  footer_ = SUCCEEDED(hr) ? "" : "menu entry failed: " + DescribeHresult(hr);
  SaveInstance(*menuOwner_);
  menuOwner_ = nullptr;
  changed_ = true;
}

void Runner::OnKey(WPARAM key) {
  // Keys act on the rows as shown; a change not yet drawn is drawn first.
  if (changed_) Redraw();
  if (menu_) {
    if (key >= '1' && key <= '9') ChooseMenuEntry(static_cast<int>(key - '0'));
    else {
      menu_.reset();
      footer_.clear();
      changed_ = true;
    }
    return;
  }
  const Selected selected = Selection();
  IPanelItemHandler* handler = selected.row != nullptr ? selected.row->handler.Get() : nullptr;
  auto outcome = [&](const char* what, HRESULT hr) {
    if (hr == E_NOTIMPL) footer_ = std::string(what) + ": left to the host";
    else if (FAILED(hr)) footer_ = std::string(what) + " failed: " + DescribeHresult(hr);
    changed_ = true;
  };
  switch (key) {
    case kKeyQuit:
    case 'q':
      done_ = true;
      return;
    case kKeyUp:
    case 'k':
      if (selected_ > 0) --selected_;
      changed_ = true;
      return;
    case kKeyDown:
    case 'j':
      ++selected_;  // Redraw keeps it within the rows
      changed_ = true;
      return;
    case '1':
    case '2':
    case '3':
      SetState(static_cast<long>(key - '0'));
      return;
    case 'm':
      OpenMenu();
      return;
    default:
      break;
  }
  if (handler == nullptr) return;
  footer_.clear();
  switch (key) {
    case '\r':
    case '\n':
    case 'o':
      outcome("open", handler->OpenItem());
      break;
    case 'a':
      outcome("action", handler->ItemAction(0x1));
      break;
    case 'n':
      outcome("action", handler->ItemAction(0x2));
      break;
    case 'v':
      ShowDetails(handler);
      break;
    case 'd':
    case kKeyDelete: {
      // E_NOTIMPL leaves the removal from the panel to the host; the plug-in has changed its
      // list either way, so the settings are saved at once.
      const long id = selected.row->id;
      const HRESULT hr = handler->RemoveItem(0);
      if (SUCCEEDED(hr) || hr == E_NOTIMPL) selected.instance->PanelHost()->RemoveItemById(id);
      else outcome("remove", hr);
      SaveInstance(*selected.instance);
      changed_ = true;
      break;
    }
    default:
      break;
  }
}

}  // namespace vantrel::sidebar
