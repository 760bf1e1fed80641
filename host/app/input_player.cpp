/*
 * Takes one script line for each Step and holds the script back while a wait runs. A non-zero
 * timer_ marks the running wait: Step takes no line until OnTimer has cleared it, and waiting_
 * keeps the wait's outcome to report at that moment.
 */
#include "host/app/input_player.h"

#include "host/app/input_script.h"
#include "platform/user/timers.h"

namespace vantrel::sidebar {

InputPlayer::~InputPlayer() {
  if (timer_ != 0) KillTimer(nullptr, timer_);
}

bool InputPlayer::Step(ScriptHost& host) {
  if (timer_ != 0) return false;
  std::optional<InputLine> line = reader_->Next();
  // False says only that no line was taken; Finished tells whether the input has ended.
  if (!line) return false;
  std::optional<InputEvent> event;
  std::string error;
  if (!ParseInputLine(line->text, event, error)) {
    host.RejectLine(line->number, line->text, error);
    return true;
  }
  if (!event) return true;  // a blank line or a comment
  const auto* wait = std::get_if<Wait>(&*event);
  if (wait == nullptr) {
    host.PlayScripted(*event, line->number);
    return true;
  }
  waiting_ = Outcome{};
  waiting_.event = Describe(*event);
  waiting_.line = line->number;
  waiting_.command = "wait";
  waiting_.result = "waited " + std::to_string(wait->milliseconds) + " ms";
  waiting_.quiet = true;
  if (wait->milliseconds == 0) {
    host.ReportScripted(std::move(waiting_));
  } else if ((timer_ = SetTimer(nullptr, 0, wait->milliseconds, nullptr)) == 0) {
    // timer_ is 0 after the failed call, so the next Step carries on with the following line.
    waiting_.ok = false;
    waiting_.result = "no timer to wait with";
    host.ReportScripted(std::move(waiting_));
  }
  return true;
}

bool InputPlayer::OnTimer(UINT_PTR id, ScriptHost& host) {
  if (timer_ == 0 || id != timer_) return false;
  // A thread timer repeats until it is killed, so one wait must end it here.
  KillTimer(nullptr, timer_);
  timer_ = 0;
  host.ReportScripted(std::move(waiting_));
  return true;
}

}  // namespace vantrel::sidebar
