// The sidebar running: its plug-in instances on this thread, the message loop that carries
// their windows and timers, the front ends chosen by the options (presented after every panel
// change), the input that reaches the command layer (keys, an --input script, the front ends'
// own), and the saves: after each change of a plug-in's settings the host can see (a row
// removed, a menu entry toggled, a property set) and at exit, each written only when the
// plug-in's stream has changed (instance.h). While the loop runs, saves and the watch for other
// processes' changes go through StoreSync, which never waits; once a second the runner retries
// the saves a busy store held up and re-creates each instance another process has saved (or
// drops one it removed). The sidebar stops, saving first, on quit, at the end of --duration, and
// when nobody reads its output any more.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/app/cli.h"
#include "host/app/event_capture.h"
#include "host/app/frontend.h"
#include "host/app/input_dispatch.h"
#include "host/app/input_player.h"
#include "host/app/instance.h"
#include "host/app/panel_commands.h"
#include "host/app/panel_view.h"
#include "host/app/module_dialog.h"
#include "host/app/store_sync.h"
#include "host/app/window_input.h"
#include "host/app/window_view.h"
#include "host/store/store.h"

namespace vantrel::sidebar {

class Runner final : public SiteOwner, public CommandHost, public InputSink, public ScriptHost, public WindowHost {
 public:
  Runner(const Options& options, Store& store);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Starts the instances; a record marked added is stored once its plug-in has started. An
  // instance that cannot start is reported and left out (its stored settings untouched).
  // Returns the exit code.
  int Run(const std::vector<InstanceRecord>& records, const std::optional<InstanceRecord>& added);

  // SiteOwner (and CommandHost's PanelWidth)
  long DisplayState() override { return state_; }
  long PanelWidth() override { return width_; }
  void PanelChanged() override { changed_ = true; }
  void ShowDetails(IPanelItemHandler* row) override;

  // CommandHost
  const std::vector<PanelView>& ShownPanels() override;
  PluginInstance* InstanceOfPanel(std::size_t index) override;
  void SetDisplayState(long state) override;
  void Save(PluginInstance& instance) override;

  // InputSink: keys and the front ends' input.
  void Play(const InputEvent& event) override { PlayScripted(event, 0); }

  // WindowHost
  const std::vector<WindowView>& ShownWindows() override;
  void SettleWindows() override;

  // ScriptHost
  void PlayScripted(const InputEvent& event, long line) override;
  void ReportScripted(Outcome outcome) override { Finish(std::move(outcome)); }
  void RejectLine(long line, const std::string& text, const std::string& error) override;

 private:
  void Loop();
  // A message taken from the queue that is for a window: a key of the details to their control
  // first, then to its dialog, else translated and dispatched.
  void DispatchToWindow(MSG& msg);
  void Redraw();
  // The once-a-second tick: pending saves, then other processes' changes.
  void Sync();
  // Re-creates the instance another process saved from its new stream, or drops the one it
  // removed.
  void Apply(const StoreSync::Change& change);
  // Says on standard error (and in the status) that an instance's plug-in refused its settings,
  // and notes it in store.
  void ReportRefusal(PluginInstance& instance, Store& store);
  // A front end's reader has gone: stop.
  void CheckReaders();
  // Makes outcome the status shown and reports it to every front end.
  void Finish(Outcome outcome);
  // What a plug-in showed or opened outside any event, reported on its own.
  void TakeStrayCaptures();

  const Options& options_;
  Store& store_;
  StoreSync sync_;
  bool looping_ = false;
  bool outputClosed_ = false;
  long state_;
  long width_;
  EventCapture capture_;
  std::vector<std::unique_ptr<FrontEnd>> frontEnds_;
  std::vector<std::unique_ptr<PluginInstance>> instances_;
  std::vector<PanelView> views_;
  PanelCommands commands_{*this};
  InputDispatch dispatch_{commands_, *this, *this};
  WindowWatch windowWatch_;
  std::vector<WindowView> windows_;
  std::unique_ptr<ModuleDialog> dialog_;  // --dialog
  std::unique_ptr<InputPlayer> player_;
  Outcome status_;
  bool playing_ = false;
  std::vector<Outcome> nested_;  // outcomes of site calls made while an event plays
  bool changed_ = true;
  bool done_ = false;
  int exitCode_ = 0;
};

}  // namespace vantrel::sidebar
