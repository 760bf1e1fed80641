// --input played into the running sidebar: the reader's lines parsed and played in order, one
// event for each pass of the message loop, so that the plug-ins' posted messages, timers and
// worker notifications are handled between events. A wait is a thread timer: the loop goes on
// as usual until it is due. A line that is not an event is rejected and skipped.
#pragma once

#include <memory>

#include "host/app/input_event.h"
#include "host/app/line_reader.h"
#include "host/app/outcome.h"

namespace vantrel::sidebar {

// The sidebar the player plays into.
class ScriptHost {
 public:
  virtual void PlayScripted(const InputEvent& event, long line) = 0;
  // A wait that has ended.
  virtual void ReportScripted(Outcome outcome) = 0;
  virtual void RejectLine(long line, const std::string& text, const std::string& error) = 0;

 protected:
  ~ScriptHost() = default;
};

class InputPlayer {
 public:
  explicit InputPlayer(std::unique_ptr<LineReader> reader) : reader_(std::move(reader)) {}
  ~InputPlayer();
  InputPlayer(const InputPlayer&) = delete;
  InputPlayer& operator=(const InputPlayer&) = delete;

  // Plays the next line when no wait runs; true when a line was taken (played or rejected).
  bool Step(ScriptHost& host);
  // For a thread timer's WM_TIMER: true when it was the player's wait, which has then ended.
  bool OnTimer(UINT_PTR id, ScriptHost& host);
  // The input has ended and every event has been played.
  bool Finished() { return timer_ == 0 && reader_->Finished(); }

 private:
  std::unique_ptr<LineReader> reader_;
  UINT_PTR timer_ = 0;
  Outcome waiting_;
};

}  // namespace vantrel::sidebar
