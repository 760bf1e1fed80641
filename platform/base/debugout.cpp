/*
 * Sends debugger text, narrow or converted from wide, through one locked write to the installed
 * sink or standard error. A capture installs itself as that sink, gathers lines under its own
 * mutex and puts the earlier sink back when destroyed. A write takes the sink lock first, then the
 * capture's; readers take only the capture's.
 */
#include "platform/base/debugout.h"

#include <cstdio>
#include <cstring>

#include "platform/base/wstring.h"

namespace vantrel {

namespace {

struct SinkState {
  std::mutex mutex;
  DebugOutputSink sink;  // empty: standard error
};

// Never destroyed, so output from static destructors and late threads still has somewhere to go.
SinkState& TheSink() {
  static SinkState* const state = new SinkState;
  return *state;
}

void Write(std::string_view text) {
  SinkState& state = TheSink();
  const std::lock_guard lock(state.mutex);
  if (state.sink) {
    state.sink(text);
  } else {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) {
  SinkState& state = TheSink();
  const std::lock_guard lock(state.mutex);
  // The old sink leaves in the return value, so the caller destroys it after the lock is released.
  std::swap(state.sink, sink);
  return sink;
}

DebugOutputCapture::DebugOutputCapture() {
  previous_ = SetDebugOutputSink([this](std::string_view text) { Append(text); });
}

// The swap waits for a write in progress, so with captures ended in nesting order no Append
// outlives the members.
DebugOutputCapture::~DebugOutputCapture() { SetDebugOutputSink(std::move(previous_)); }

std::vector<std::string> DebugOutputCapture::Lines() const {
  const std::lock_guard lock(mutex_);
  return lines_;
}

std::size_t DebugOutputCapture::Count(std::string_view line) const {
  const std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const std::string& l : lines_) count += l == line ? 1 : 0;
  return count;
}

void DebugOutputCapture::Append(std::string_view text) {
  const std::lock_guard lock(mutex_);
  // With "ab" pending, the text "c", a line feed and "d" stores "abc" and leaves "d" pending.
  for (std::size_t feed; (feed = text.find('\n')) != std::string_view::npos; text.remove_prefix(feed + 1)) {
    pending_.append(text.substr(0, feed));
    lines_.push_back(std::move(pending_));
    pending_.clear();
  }
  pending_.append(text);
}

}  // namespace vantrel

extern "C" void OutputDebugStringA(LPCSTR text) {
  if (text != nullptr) vantrel::Write(text);
}

extern "C" void OutputDebugStringW(LPCWSTR text) {
  if (text != nullptr) vantrel::Write(vantrel::WideToUtf8(text));
}
