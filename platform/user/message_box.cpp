// MessageBox through the host's sink; by default one line on standard error and IDOK.
#include "platform/user/message_box.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/wstring.h"
#include "platform/user/frontend.h"

namespace {

struct Sink {
  std::mutex mutex;
  vantrel::user::MessageBoxSink sink;
};

Sink& TheSink() {
  static Sink* sink = new Sink;
  return *sink;
}

int Show(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
  vantrel::user::MessageBoxSink sink;
  {
    Sink& s = TheSink();
    const std::lock_guard lock(s.mutex);
    sink = s.sink;
  }
  // Called without the lock: a sink may show a window and run a loop of its own.
  if (sink) return sink(owner, text, caption, type);
  const std::string line = vantrel::WideToUtf8(caption) + ": " + vantrel::WideToUtf8(text) + "\n";
  std::fputs(line.c_str(), stderr);
  return IDOK;
}

std::u16string_view View(LPCWSTR s) { return s == nullptr ? std::u16string_view() : std::u16string_view(s); }

}  // namespace

extern "C" int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  // A null caption is "Error", as on Windows.
  return Show(owner, View(text), caption == nullptr ? u"Error" : View(caption), type);
}

extern "C" int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::u16string wideText = text == nullptr ? std::u16string() : vantrel::AnsiToWide(text);
  const std::u16string wideCaption = caption == nullptr ? u"Error" : vantrel::AnsiToWide(caption);
  return Show(owner, wideText, wideCaption, type);
}

namespace vantrel::user {

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
  Sink& s = TheSink();
  const std::lock_guard lock(s.mutex);
  std::swap(s.sink, sink);
  return sink;
}

}  // namespace vantrel::user
