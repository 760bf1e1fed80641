// Window text. On the window's own thread it goes through WM_SETTEXT/WM_GETTEXT, so a procedure
// can answer for itself; from another thread GetWindowText reads the stored text, as on Windows.
#include <algorithm>

#include "platform/base/codepage.h"
#include "platform/user/internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

using namespace vantrel::user::detail;

namespace {

// Bad is a handle with no window, Own a window whose queue belongs to the calling thread, Other a
// window of a different thread. The callers send a message only for Own.
enum class Access { Bad, Own, Other };

// For another thread's window, also copies its stored text.
Access Look(HWND hwnd, std::u16string* text) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindAnyLocked(state, hwnd);
  if (window == nullptr) return Access::Bad;
  // The stored text is not copied for the thread's own window, because its procedure may give a
  // different answer.
  if (window->queue->threadId == CurrentThread()) return Access::Own;
  if (text != nullptr) *text = window->text;
  return Access::Other;
}

// Copies as much as fits and always ends it with a zero: "Hello" with a maxCount of 4 gives "Hel"
// and returns 3. The count leaves out the terminator.
template <class Char>
int CopyOut(std::basic_string_view<Char> text, Char* out, int maxCount) {
  if (out == nullptr || maxCount <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), maxCount - 1);
  std::copy_n(text.begin(), n, out);
  out[n] = Char{};
  return n;
}

}  // namespace

// The text is sent as a message whichever thread owns the window, and the procedure's answer
// decides the result: zero means FALSE.
extern "C" BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

extern "C" BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

extern "C" int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
  // The buffer is made empty first, so a caller that ignores the result still finds a terminated
  // string when the handle is bad or the procedure writes nothing.
  if (text != nullptr && maxCount > 0) text[0] = u'\0';
  std::u16string stored;
  switch (Look(hwnd, &stored)) {
    case Access::Bad:
      return 0;
    case Access::Other:
      return CopyOut<char16_t>(stored, text, maxCount);
    case Access::Own:
      break;
  }
  // Without room for even the terminator, the procedure is not asked at all.
  if (text == nullptr || maxCount <= 0) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

extern "C" int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
  if (text != nullptr && maxCount > 0) text[0] = '\0';
  std::u16string stored;
  switch (Look(hwnd, &stored)) {
    case Access::Bad:
      return 0;
    case Access::Other:
      // The converted string is a temporary that CopyOut only views; it lives until the end of
      // this statement, so the copy is finished before it goes.
      return CopyOut<char>(vantrel::WideToAnsi(stored), text, maxCount);
    case Access::Own:
      break;
  }
  if (text == nullptr || maxCount <= 0) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

// Another thread's window reports the length of its stored text, while the thread's own is asked
// through WM_GETTEXTLENGTH, so the length comes from the same source as the text.
extern "C" int GetWindowTextLengthW(HWND hwnd) {
  std::u16string stored;
  switch (Look(hwnd, &stored)) {
    case Access::Bad:
      return 0;
    case Access::Other:
      return static_cast<int>(stored.size());
    case Access::Own:
      break;
  }
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Windows-1252 has one byte for every UTF-16 unit, so the lengths agree.
extern "C" int GetWindowTextLengthA(HWND hwnd) { return GetWindowTextLengthW(hwnd); }
