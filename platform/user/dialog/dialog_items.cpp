// The calls that reach a dialog's controls by id.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/errors.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/message_queue.h"
#include "platform/user/window.h"

// Each call finds the control with GetDlgItem and passes the work to the matching window call, or
// answers 0 or FALSE when the id has no control. The integer pair sits on top of the text calls:
// SetDlgItemInt writes decimal digits as the control's text, and GetDlgItemInt parses them back
// under strict range checks.
extern "C" BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  const HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? FALSE : SetWindowTextW(control, text);
}

extern "C" BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  const HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? FALSE : SetWindowTextA(control, text);
}

extern "C" UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
  const HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    // The caller's buffer becomes an empty string, so it can be read even when the control is
    // missing.
    if (text != nullptr && maxCount > 0) text[0] = u'\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(control, text, maxCount));
}

extern "C" UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount) {
  const HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    if (text != nullptr && maxCount > 0) text[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(control, text, maxCount));
}

extern "C" LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  // A 0 may also be the control's own answer, so it does not prove the control is missing.
  return control == nullptr ? 0 : SendMessageW(control, message, wParam, lParam);
}

extern "C" LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? 0 : SendMessageA(control, message, wParam, lParam);
}

extern "C" BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char digits[16];
  if (isSigned != FALSE) {
    // The same bits read two ways: 0xFFFFFFFF is written "-1" when signed and "4294967295" when
    // not. The longest text takes 12 bytes with its terminator.
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
  } else {
    std::snprintf(digits, sizeof digits, "%u", value);
  }
  return SetDlgItemTextA(dialog, id, digits);
}

// Leading and trailing blanks are allowed; anything else, or a value out of range, fails.
extern "C" UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Cleared first so that each early return reports failure; a returned 0 alone could be a real
  // value.
  if (translated != nullptr) *translated = FALSE;
  char text[64];
  if (GetDlgItem(dialog, id) == nullptr) return 0;
  GetDlgItemTextA(dialog, id, text, static_cast<int>(sizeof text));
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  // Unsigned reading leaves the '-' in place, and the digit test below then rejects it.
  if (*p == '-' && isSigned != FALSE) {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
    // Checked at each digit, so the value never exceeds 32 bits before the next multiplication and
    // cannot overflow 64, however many digits follow.
    if (magnitude > 0xFFFFFFFFull) return 0;
  }
  while (*p == ' ') ++p;
  if (*p != '\0') return 0;
  if (isSigned != FALSE) {
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    if (negative ? magnitude > 0x80000000ull : magnitude > 0x7FFFFFFFull) return 0;
  }
  if (translated != nullptr) *translated = TRUE;
  // Negation in unsigned arithmetic gives the two's complement bits: 5 becomes 0xFFFFFFFB, which
  // is -5 as an int.
  return negative ? static_cast<UINT>(0u - static_cast<UINT>(magnitude)) : static_cast<UINT>(magnitude);
}
