// Debugger output.
//
// Replaces: OutputDebugStringA/W. Text goes to a process-wide sink, standard error by default,
// as-is (no line feed added, narrow text not converted); OutputDebugStringW converts to UTF-8
// first. A null text writes nothing. Tests capture it line by line with DebugOutputCapture. The
// sink is called under a lock, so text from two calls never interleaves; for the same reason a
// sink must not itself write debugger output or change the sink. Captures restore the previous
// sink when they end, so they nest as scopes do.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

extern "C" void OutputDebugStringA(LPCSTR text);
extern "C" void OutputDebugStringW(LPCWSTR text);

namespace vantrel {

using DebugOutputSink = std::function<void(std::string_view text)>;

// Installs a sink for every later call and returns the previous one; an empty sink restores
// standard error.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

// Collects debugger output while it lives, split into lines (the line feed dropped).
class DebugOutputCapture {
 public:
  DebugOutputCapture();
  ~DebugOutputCapture();
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  // Complete lines so far; text after the last line feed stays pending.
  std::vector<std::string> Lines() const;
  std::size_t Count(std::string_view line) const;

 private:
  void Append(std::string_view text);

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::string pending_;
  DebugOutputSink previous_;
};

}  // namespace vantrel
