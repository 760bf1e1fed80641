/*
 * Runs the sidebar on one thread: Run starts the instances, applies the options, enters Loop, then
 * saves and tears down. Loop empties the message queue, lets the front ends feed input, redraws
 * when changed_ is set and plays at most one scripted event before it waits. Input reaches
 * dispatch_ through PlayScripted, and its outcome leaves through Finish. Two flags steer the loop:
 * changed_ asks for a Redraw, done_ ends it. Plug-ins can call back into this object during its
 * calls to them, so the order of assignments matters.
 */
#include "host/app/runner.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "host/app/json_frontend.h"
#include "host/app/keys.h"
#include "host/app/shell_ids.h"
#include "host/app/snapshot_frontend.h"
#include "host/app/terminal_frontend.h"
#include "platform/base/sync.h"
#include "platform/com/com.h"
#include "platform/user/user.h"

namespace vantrel::sidebar {

namespace {

// Loop takes these only when the message has no window, so a window's own message with the same
// number still reaches that window.
constexpr UINT kKeyMessage = WM_APP + 0x200;
constexpr UINT kInputMessage = WM_APP + 0x201;  // lines of the --input script have arrived
// How often the store is asked about other processes' changes and busy saves are retried.
constexpr UINT kSyncIntervalMs = 1000;
// The most messages one settling of the windows takes, so that a window that keeps posting to
// itself cannot hold the sidebar.
constexpr int kMaxSettleMessages = 512;

// The order matters to Redraw: the last front end that has a size sets the width.
std::vector<std::unique_ptr<FrontEnd>> FrontEndsFor(const Options& options) {
  std::vector<std::unique_ptr<FrontEnd>> frontEnds;
  if (options.json) frontEnds.push_back(std::make_unique<JsonFrontEnd>());
  else frontEnds.push_back(std::make_unique<TerminalFrontEnd>());
  if (!options.snapshot.empty()) frontEnds.push_back(std::make_unique<SnapshotFrontEnd>(options.snapshot));
  return frontEnds;
}

}  // namespace

Runner::Runner(const Options& options, Store& store)
    : options_(options),
      store_(store),
      sync_(store.Path()),
      state_(options.state),
      width_(options.width),
      frontEnds_(FrontEndsFor(options)) {}

// Run empties all this on its normal way out, so the work here is for its early returns; Release
// must therefore stand a second call. The commands let go before the instances stop, because they
// may hold a plug-in's menu, control or pages.
Runner::~Runner() {
  player_.reset();
  commands_.Release();
  for (auto& instance : instances_) instance->Stop();
  instances_.clear();
}

int Runner::Run(const std::vector<InstanceRecord>& records, const std::optional<InstanceRecord>& added) {
  if (!options_.input.empty()) {
    std::string error;
    auto reader = LineReader::Open(options_.input, GetCurrentThreadId(), kInputMessage, error);
    if (!reader) {
      std::cerr << "sidebar: " << error << "\n";
      return 1;
    }
    player_ = std::make_unique<InputPlayer>(std::move(reader));
  }
  auto start = [&](const InstanceRecord& record) -> PluginInstance* {
    std::string error;
    auto instance = PluginInstance::Start(record, *this, error);
    if (!instance) {
      std::cerr << "sidebar: " << error << "\n";
      // A stored instance that fails only marks the exit code and the others still start; a failed
      // added one makes Run return.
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
    std::int64_t revision = 0;
    if (!target->SaveBytes(settings, error) || !store_.AddInstance(added->name, added->clsid, settings, &revision)) {
      std::cerr << "sidebar: " << (error.empty() ? store_.Error() : error) << "\n";
      return 1;
    }
    target->Stored(revision);
  }
  for (auto& instance : instances_) ReportRefusal(*instance, store_);
  if (!options_.dialogModule.empty()) {
    std::string error;
    dialog_ = ModuleDialog::Open(options_.dialogModule, options_.dialogId, error);
    if (!dialog_) {
      std::cerr << "sidebar: " << error << "\n";
      return 1;
    }
    // Before its first paint, so the drawing log holds all of it.
    windowWatch_.Watch(dialog_->Window());
  }
  if (instances_.empty() && !dialog_) {
    std::cerr << "sidebar: nothing to show; add a display plug-in with --add\n";
    return 1;
  }
  if (!options_.properties.empty()) {
    // An added instance is already the target here; otherwise a lone instance needs no name.
    if (target == nullptr && instances_.size() == 1) target = instances_.front().get();
    if (target == nullptr) {
      std::cerr << "sidebar: --set needs --instance NAME when the sidebar shows several instances\n";
      return 2;
    }
    // The first property that fails ends Run before the Save below, so the ones set before it are
    // not saved either.
    for (const auto& [property, value] : options_.properties) {
      std::string error;
      if (!target->SetProperty(property, value, error)) {
        std::cerr << "sidebar: " << error << "\n";
        return 1;
      }
    }
    Save(*target);
  }
  for (auto& instance : instances_) instance->NotifyDisplayState(state_);

  Loop();

  // Saved before anything is released, each when its plug-in's stream has changed.
  for (auto& instance : instances_) Save(*instance);
  // Needs the instances alive, since it reads every panel again; skipped when nobody is left to
  // read the output.
  if (!outputClosed_) Redraw();
  player_.reset();
  commands_.Release();
  for (auto& instance : instances_) instance->Stop();
  instances_.clear();
  // The views hold the plug-ins' row handlers, which must be let go before CoFreeUnusedLibraries
  // can unload their modules.
  views_.clear();
  windows_.clear();
  dialog_.reset();
  CoFreeUnusedLibraries();
  return exitCode_;
}

void Runner::Loop() {
  // Standard input is the script's when it comes from there, else the keys' when it is a terminal.
  KeyReader keys(GetCurrentThreadId(), kKeyMessage, !options_.json && options_.input != "-");
  // From here until Loop clears the flag, Save goes through sync_ and a locked store leaves the
  // save pending; outside the loop it writes to store_ directly.
  looping_ = true;
  // With no window, the timer's id is the returned value and its messages arrive with a null hwnd;
  // 0 means it could not be set.
  const UINT_PTR syncTimer = SetTimer(nullptr, 0, kSyncIntervalMs, nullptr);
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (options_.duration)
    deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*options_.duration));
  while (!done_) {
    MSG msg{};
    while (!done_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      const bool forHost = msg.hwnd == nullptr;
      if (msg.message == WM_QUIT) {
        done_ = true;
      } else if (forHost && msg.message == kKeyMessage && msg.wParam == kOutputClosed) {
        outputClosed_ = true;
        done_ = true;
      } else if (forHost && msg.message == kKeyMessage) {
        Play(KeyEvent(msg.wParam));
      } else if (forHost && msg.message == kInputMessage) {
        // Only a wake-up: the player takes the lines below.
      } else if (forHost && msg.message == WM_TIMER && player_ && player_->OnTimer(msg.wParam, *this)) {
        // The script's wait has ended.
      } else if (forHost && msg.message == WM_TIMER && syncTimer != 0 && msg.wParam == syncTimer) {
        Sync();
      } else {
        // Also takes thread timers that are not the sidebar's: DispatchMessageW runs a timer's
        // callback even without a window.
        DispatchToWindow(msg);
      }
    }
    for (auto& frontEnd : frontEnds_) frontEnd->PumpInput(*this);
    // Before the redraw, because Finish sets changed_ and the report is then drawn in this same
    // pass.
    TakeStrayCaptures();
    if (changed_) Redraw();
    CheckReaders();
    if (done_) break;
    DWORD wait = INFINITE;
    // INFINITE is the largest DWORD, so any real interval wins: 50 from one front end with 30 ms
    // left to the deadline gives a wait of 30.
    for (const auto& frontEnd : frontEnds_) wait = std::min(wait, frontEnd->PumpInterval());
    if (deadline) {
      // Whole milliseconds, rounded down: with 0.4 ms left this is 0 and the loop ends.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) break;
      wait = std::min(wait, static_cast<DWORD>(left));
    }
    // One scripted event a pass, so that what it set off is handled before the next.
    if (player_ && player_->Step(*this)) continue;
    // With no handles, only a new message or the timeout ends the wait, so a source of input must
    // post a message or ask for a short PumpInterval.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  }
  if (syncTimer != 0) KillTimer(nullptr, syncTimer);
  looping_ = false;
}

// The first taker ends the matter: a key it took is neither translated nor dispatched again.
void Runner::DispatchToWindow(MSG& msg) {
  if (commands_.TranslateOptionsKey(msg) || commands_.TranslateDetailsKey(msg) || DialogMessage(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

const std::vector<WindowView>& Runner::ShownWindows() {
  if (changed_) Redraw();
  return windows_;
}

void Runner::SettleWindows() {
  // The sidebar's own messages wait for the loop; they go back into the queue in order.
  std::vector<MSG> later;
  MSG msg{};
  for (int i = 0; i < kMaxSettleMessages && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      done_ = true;
      break;
    }
    if (msg.hwnd == nullptr) later.push_back(msg);
    else DispatchToWindow(msg);
  }
  // Posted only after the loop above; posted inside it, the same messages would be taken again
  // until the limit ran out.
  for (const MSG& message : later) PostThreadMessageW(GetCurrentThreadId(), message.message, message.wParam, message.lParam);
  changed_ = true;
}

void Runner::CheckReaders() {
  for (const auto& frontEnd : frontEnds_) {
    if (frontEnd->ReaderGone()) {
      outputClosed_ = true;
      done_ = true;
    }
  }
}

void Runner::Redraw() {
  // Cleared before the panels are read, so a change that a plug-in signals during the reading sets
  // it again and gets its own redraw.
  changed_ = false;
  width_ = options_.width;
  for (const auto& frontEnd : frontEnds_)
    if (const auto size = frontEnd->Size()) width_ = size->cx;
  views_.clear();
  long rows = 0;
  for (auto& instance : instances_) {
    views_.push_back(ReadPanel(*instance, state_, static_cast<int>(width_)));
    rows += static_cast<long>(views_.back().rows.size());
  }
  // Counts collapsed panels' rows too, as RowAtPoint does, and comes before the view takes the
  // selection.
  commands_.KeepSelectionWithin(rows);
  windows_ = windowWatch_.Read();
  const SidebarView view{views_,   static_cast<int>(width_), commands_.Selected(), commands_.OpenMenu(),
                         status_,  &windows_,                commands_.ShownDetails()};
  for (auto& frontEnd : frontEnds_) {
    std::string error;
    if (!frontEnd->Present(view, error)) {
      std::cerr << "sidebar: " << error << "\n";
      exitCode_ = 1;
    }
  }
}

// The next Redraw refills this vector, so pointers to its rows must not be kept across one.
const std::vector<PanelView>& Runner::ShownPanels() {
  if (changed_) Redraw();
  return views_;
}

PluginInstance* Runner::InstanceOfPanel(std::size_t index) {
  return index < instances_.size() ? instances_[index].get() : nullptr;
}

void Runner::SetDisplayState(long state) {
  // Set before the instances are told, so a plug-in that asks for DisplayState during the call
  // gets the new state.
  state_ = state;
  for (auto& instance : instances_) instance->NotifyDisplayState(state);
  changed_ = true;
}

void Runner::ShowDetails(IPanelItemHandler* row) {
  Outcome outcome = commands_.ShowDetails(row);
  changed_ = true;
  // Called by a plug-in while an event plays, this is part of that event's outcome and waits for
  // PlayScripted; otherwise it is reported on its own.
  if (playing_) {
    nested_.push_back(std::move(outcome));
    return;
  }
  outcome.event = "plug-in";
  capture_.TakeInto(outcome);
  Finish(std::move(outcome));
}

void Runner::PlayScripted(const InputEvent& event, long line) {
  // Every event acts on the sidebar as shown: a change not drawn yet is drawn first.
  TakeStrayCaptures();
  if (changed_) Redraw();
  playing_ = true;
  Outcome outcome = dispatch_.Play(event);
  playing_ = false;
  outcome.event = Describe(event);
  outcome.line = line;
  // Only the text is joined, so a nested failure does not change the event's own ok: "done" with a
  // nested "details" of "shown" reads "done; details: shown".
  for (const Outcome& nested : nested_) outcome.result += "; " + nested.command + ": " + nested.result;
  nested_.clear();
  capture_.TakeInto(outcome);
  Finish(std::move(outcome));
}

void Runner::RejectLine(long line, const std::string& text, const std::string& error) {
  std::cerr << "sidebar: --input line " << line << ": " << error << " (skipped)\n";
  exitCode_ = 1;
  Outcome outcome = Refused("", "line " + std::to_string(line) + ": " + error + " (skipped)");
  outcome.event = text;
  outcome.line = line;
  Finish(std::move(outcome));
}

// A quit only sets done_; the outcome is still reported, and Loop still redraws before it leaves.
void Runner::Finish(Outcome outcome) {
  if (outcome.quit) done_ = true;
  status_ = std::move(outcome);
  for (auto& frontEnd : frontEnds_) frontEnd->Report(status_);
  changed_ = true;
}

void Runner::TakeStrayCaptures() {
  // Without this test each pass would call Finish, which sets changed_, and the sidebar would
  // redraw every time it woke.
  if (capture_.Empty()) return;
  Outcome outcome;
  outcome.event = "plug-in";
  capture_.TakeInto(outcome);
  Finish(std::move(outcome));
}

}  // namespace vantrel::sidebar
