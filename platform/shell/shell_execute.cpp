/*
 * Checks a request to open a link, turns it into one call record, and hands that to the installed
 * sink or, with none, to the desktop's opener. The narrow entry point widens its strings and goes
 * through the wide one, so both share the same checks and error codes. The sink is the only state
 * kept between calls, and a mutex guards it.
 */
#include <mutex>
#include <new>

#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/shell/shell.h"
#include "platform/shell/url_opener.h"

namespace vantrel::shell {
namespace {

constexpr INT_PTR kSucceeded = 42;

struct SinkHolder {
  std::mutex mutex;
  ShellExecuteSink sink;
};

// Allocated on first use and never deleted, so a call made during static destruction still finds a
// live mutex and sink.
SinkHolder& TheSink() {
  static SinkHolder* holder = new SinkHolder;
  return *holder;
}

// The handle carries a status number, not a module; callers compare it as an integer with 32.
HINSTANCE Result(INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

HINSTANCE Fail(INT_PTR value, DWORD error) {
  SetLastError(error);
  return Result(value);
}

bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Only web links are opened: an http or https scheme with something after it.
bool IsWebUrl(std::u16string_view url) {
  for (std::u16string_view scheme : {std::u16string_view(u"http://"), std::u16string_view(u"https://")}) {
    if (StartsWithIgnoreCase(url, scheme) && url.size() > scheme.size()) return true;
  }
  return false;
}

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

HINSTANCE Execute(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT showCommand) {
  if (verb != nullptr && verb[0] != 0 && !EqualsIgnoreCase(verb, u"open")) return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  if (file == nullptr || file[0] == 0) return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  if (!IsWebUrl(file)) return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);

  ShellExecuteCall call;
  call.owner = owner;
  call.verb = Text(verb);
  call.file = file;
  call.argument = WideToUtf8(call.file);
  call.parameters = Text(parameters);
  call.directory = Text(directory);
  call.showCommand = showCommand;

  // Copied under the lock but called after its release, so a sink may itself call
  // SetShellExecuteSink without deadlock. A call already under way keeps using its copy after a
  // replacement.
  ShellExecuteSink sink;
  {
    SinkHolder& holder = TheSink();
    std::lock_guard lock(holder.mutex);
    sink = holder.sink;
  }
  bool started = sink ? sink(call) : detail::StartOpener(call.argument);
  if (!started) return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  return Result(kSucceeded);
}

}  // namespace

ShellExecuteSink SetShellExecuteSink(ShellExecuteSink sink) {
  SinkHolder& holder = TheSink();
  std::lock_guard lock(holder.mutex);
  std::swap(holder.sink, sink);
  return sink;
}

}  // namespace vantrel::shell

extern "C" HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                   INT showCommand) {
  try {
    return vantrel::shell::Execute(owner, verb, file, parameters, directory, showCommand);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return reinterpret_cast<HINSTANCE>(SE_ERR_OOM);
  }
}

extern "C" HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                                   INT showCommand) {
  try {
    auto wide = [](LPCSTR text) { return text ? vantrel::AnsiToWide(text) : std::u16string(); };
    // These locals own the converted text and must outlive the ShellExecuteW call, which receives
    // pointers into them.
    std::u16string v = wide(verb), f = wide(file), p = wide(parameters), d = wide(directory);
    return ShellExecuteW(owner, verb ? v.c_str() : nullptr, file ? f.c_str() : nullptr,
                         parameters ? p.c_str() : nullptr, directory ? d.c_str() : nullptr, showCommand);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return reinterpret_cast<HINSTANCE>(SE_ERR_OOM);
  }
}
