// The sidebar's front ends (the terminal, JSON lines, a PNG snapshot; a desktop window later)
// behind one interface. Each is a function of the plain view model: the panels as read from
// their plug-ins and the sidebar's own state around them. Input goes the other way through one
// door, InputSink, into the command layer, whether a key, a script line or a window's click.
// Dialogs and the details control are real windows of the platform layer: a window front end
// shows them from the platform's top-level windows and feeds their input there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/app/input_event.h"
#include "host/app/outcome.h"
#include "host/app/panel_commands.h"
#include "host/app/panel_view.h"
#include "host/app/window_view.h"

namespace vantrel::sidebar {

struct SidebarView {
  const std::vector<PanelView>& panels;
  int width;                                // pixels the rows were drawn at
  long selected;                            // row index over all panels, in order
  const std::vector<MenuEntryView>* menu;   // the context menu while it is open
  const Outcome& status;                    // the last event's outcome, with what was shown since
  const std::vector<WindowView>* windows = nullptr;  // the top-level windows shown, with their children
  const DetailsShown* details = nullptr;             // the details while they are shown
};

// Plays events into the sidebar, on its thread.
class InputSink {
 public:
  virtual void Play(const InputEvent& event) = 0;

 protected:
  ~InputSink() = default;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Shows the sidebar as it is now; called after every change. False with error set to one line
  // when it cannot.
  virtual bool Present(const SidebarView& view, std::string& error) = 0;
  // What one event did, right after it was played.
  virtual void Report(const Outcome& outcome) { static_cast<void>(outcome); }
  // The size in pixels the front end gives the panels (a window's client area) when it decides
  // it; the rows are then drawn at its width.
  virtual std::optional<SIZE> Size() const { return std::nullopt; }
  // Hands the input the front end has gathered (a window's events) to sink; called on the
  // sidebar's thread at every pass of its loop.
  virtual void PumpInput(InputSink& sink) { static_cast<void>(sink); }
  // How long the loop may sleep before PumpInput is due again; INFINITE for a front end whose
  // input wakes the loop by itself (a thread posting messages), or that has none.
  virtual DWORD PumpInterval() const { return INFINITE; }
  // Nobody reads what the front end shows any more (its output pipe was closed): the sidebar
  // then saves and stops.
  virtual bool ReaderGone() const { return false; }
};

}  // namespace vantrel::sidebar
