// Opening links with the desktop's opener.
//
// Replaces: ShellExecuteW and ShellExecuteA for what the system asks of them, opening an http or
// https URL in the user's browser. The URL goes to the desktop's opener, `xdg-open` found on
// PATH, as its one argument, started with posix_spawnp (no shell sees it, so blanks, quotes and
// ';' stay as they are); the call does not wait for the browser, and the opener is reaped by a
// detached thread so it never lingers as a zombie. Tests install a sink that receives the calls
// in place of starting anything.
// Leaves out: every verb but "open" (a null verb is "open"), files, programs and other schemes,
// the parameters and directory arguments (a URL takes none), the show command (passed to the sink
// only).
// Fails: returns a value of 32 or less, as ShellExecute does, and sets the last error:
// SE_ERR_NOASSOC (31, ERROR_NO_ASSOCIATION) for another verb or anything that is not an http or
// https URL, SE_ERR_FNF (2, ERROR_FILE_NOT_FOUND) for a missing file argument or an opener that
// cannot be started, SE_ERR_OOM (8) when memory runs out. Success returns 42.
#pragma once

#include <functional>
#include <string>

#include "platform/base/wintypes.h"

// The window handle type, declared as the windowing layer declares it, so that this header
// needs nothing above the base layer.
using HWND = struct HWND__*;

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_OOM = 8;
constexpr INT_PTR SE_ERR_SHARE = 26;
constexpr INT_PTR SE_ERR_ASSOCINCOMPLETE = 27;
constexpr INT_PTR SE_ERR_NOASSOC = 31;
constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

extern "C" HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                   INT showCommand);
// As ShellExecuteW, the strings in the ANSI code page (Windows-1252).
extern "C" HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                                   INT showCommand);

namespace vantrel::shell {

// An accepted call, as it would reach the opener.
struct ShellExecuteCall {
  HWND owner = nullptr;
  std::u16string verb;       // "open", as given (an empty verb stands for a null one)
  std::u16string file;       // the URL, as given
  std::string argument;      // the URL in UTF-8: the opener's one argument
  std::u16string parameters;
  std::u16string directory;
  int showCommand = 0;
};

// Receives accepted calls instead of the opener; answers whether the URL was opened (false makes
// ShellExecute fail with SE_ERR_FNF, as a missing opener does).
using ShellExecuteSink = std::function<bool(const ShellExecuteCall& call)>;
// Installs the sink and returns the previous one; an empty sink starts the opener again.
ShellExecuteSink SetShellExecuteSink(ShellExecuteSink sink);

}  // namespace vantrel::shell
