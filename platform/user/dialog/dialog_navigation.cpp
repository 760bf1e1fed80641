// Moving through a dialog's controls: tab order, groups, and the keys IsDialogMessage takes.
#include <algorithm>
#include <string>

#include "platform/base/wstring.h"
#include "platform/user/controls/static_control.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/input.h"
#include "platform/user/message_box.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace vantrel::user::dialog {
namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// Visible and enabled by its own style: the dialog itself may still be hidden while its
// controls are walked, so IsWindowVisible would say no for all of them.
bool Reachable(HWND hwnd) { return (StyleOf(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

bool IsContainer(HWND hwnd) {
  return (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)) & WS_EX_CONTROLPARENT) != 0;
}

void Collect(HWND parent, std::vector<HWND>& out, int depth) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // Containers nest only as deep as a dialog's pages do; the bound keeps a cycle-free walk short.
    if (IsContainer(child) && depth < 16) {
      if (Reachable(child)) Collect(child, out, depth + 1);
    } else {
      out.push_back(child);
    }
  }
}

}  // namespace

std::vector<HWND> ControlsInOrder(HWND dialog) {
  std::vector<HWND> out;
  Collect(dialog, out, 0);
  return out;
}

}  // namespace vantrel::user::dialog

using namespace vantrel::user::dialog;

extern "C" HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (IsWindow(dialog) == FALSE) return nullptr;
  const std::vector<HWND> controls = ControlsInOrder(dialog);
  if (controls.empty()) return control;
  const auto n = static_cast<std::ptrdiff_t>(controls.size());
  const auto at = std::find(controls.begin(), controls.end(), control);
  // A null (or foreign) control starts just outside the list, so the first step finds the first
  // (or last) tab stop.
  const std::ptrdiff_t start = at == controls.end() ? (previous != FALSE ? 0 : n - 1) : at - controls.begin();
  for (std::ptrdiff_t step = 1; step <= n; ++step) {
    const std::ptrdiff_t i = ((previous != FALSE ? start - step : start + step) % n + n) % n;
    const HWND candidate = controls[static_cast<std::size_t>(i)];
    if ((GetWindowLongW(candidate, GWL_STYLE) & WS_TABSTOP) != 0 &&
        (GetWindowLongW(candidate, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) {
      return candidate;
    }
  }
  return control != nullptr ? control : controls.front();
}

extern "C" HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (IsWindow(dialog) == FALSE || control == nullptr || IsChild(dialog, control) == FALSE) return control;
  // The group: from the sibling with WS_GROUP at or before the control to the next one.
  std::vector<HWND> siblings;
  for (HWND s = GetWindow(control, GW_HWNDFIRST); s != nullptr; s = GetWindow(s, GW_HWNDNEXT)) siblings.push_back(s);
  const auto at = std::find(siblings.begin(), siblings.end(), control);
  if (at == siblings.end()) return control;
  auto first = at;
  while (first != siblings.begin() && (GetWindowLongW(*first, GWL_STYLE) & WS_GROUP) == 0) --first;
  auto last = at + 1;
  while (last != siblings.end() && (GetWindowLongW(*last, GWL_STYLE) & WS_GROUP) == 0) ++last;
  const std::vector<HWND> group(first, last);
  const auto n = static_cast<std::ptrdiff_t>(group.size());
  const std::ptrdiff_t start = at - first;
  for (std::ptrdiff_t step = 1; step < n; ++step) {
    const std::ptrdiff_t i = ((previous != FALSE ? start - step : start + step) % n + n) % n;
    const HWND candidate = group[static_cast<std::size_t>(i)];
    if ((GetWindowLongW(candidate, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) return candidate;
  }
  return control;
}

namespace {

void MoveFocus(HWND dialog, HWND to) {
  if (to == nullptr || to == GetFocus()) return;
  SetFocus(to);
  if (DialogData* data = DataOf(dialog)) data->lastFocus = to;
}

void Command(HWND dialog, int id) {
  const HWND control = GetDlgItem(dialog, id);
  // A disabled default button cannot be pressed from the keyboard either.
  if (control != nullptr && IsWindowEnabled(control) == FALSE) return;
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

int EnterId(HWND dialog, HWND from, LRESULT code) {
  if (from != dialog && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) return GetDlgCtrlID(from);
  const auto defId = static_cast<DWORD>(SendMessageW(dialog, DM_GETDEFID, 0, 0));
  return HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
}

BOOL Deliver(const MSG* msg) {
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

bool Navigates(HWND dialog, const MSG* msg, LRESULT code) {
  if ((code & DLGC_WANTALLKEYS) != 0) return false;
  const HWND from = msg->hwnd == dialog ? nullptr : msg->hwnd;
  switch (msg->wParam) {
    case VK_TAB:
      if ((code & DLGC_WANTTAB) != 0) return false;
      MoveFocus(dialog, GetNextDlgTabItem(dialog, from, GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if ((code & DLGC_WANTARROWS) != 0 || from == nullptr) return false;
      MoveFocus(dialog, GetNextDlgGroupItem(dialog, from, msg->wParam == VK_LEFT || msg->wParam == VK_UP));
      return true;
    case VK_RETURN:
      Command(dialog, EnterId(dialog, msg->hwnd, code));
      return true;
    case VK_ESCAPE:
      Command(dialog, IDCANCEL);
      return true;
    default:
      return false;
  }
}

// The mnemonic of a control's text: the character after a single '&', lower-cased; 0 for none.
char16_t MnemonicOf(HWND control) {
  if ((SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) != 0 && (StyleOf(control) & SS_NOPREFIX) != 0) return 0;
  const int length = GetWindowTextLengthW(control);
  if (length <= 0) return 0;
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;  // "&&" is a plain ampersand
      continue;
    }
    return vantrel::ToLowerLatin1(text[i + 1]);  // mnemonics match without regard to case
  }
  return 0;
}

// The control whose mnemonic is `key`, searched in tab order after the focus and wrapping round,
// so pressing the same letter again reaches the next control that shares it.
HWND FindMnemonic(HWND dialog, char16_t key) {
  const std::vector<HWND> controls = ControlsInOrder(dialog);
  const auto n = controls.size();
  const auto at = std::find(controls.begin(), controls.end(), GetFocus());
  const std::size_t start = at == controls.end() ? n - 1 : static_cast<std::size_t>(at - controls.begin());
  for (std::size_t step = 1; step <= n; ++step) {
    const HWND candidate = controls[(start + step) % n];
    if ((StyleOf(candidate) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE && MnemonicOf(candidate) == key) return candidate;
  }
  return nullptr;
}

// What a mnemonic does: a label hands the focus to the control after it, a push button is
// pressed where it is, a check box takes the focus and toggles, anything else takes the focus.
void UseMnemonic(HWND dialog, HWND control) {
  const LRESULT code = SendMessageW(control, WM_GETDLGCODE, 0, 0);
  if ((code & DLGC_STATIC) != 0) {
    const std::vector<HWND> controls = ControlsInOrder(dialog);
    auto at = std::find(controls.begin(), controls.end(), control);
    for (++at; at != controls.end(); ++at) {
      if (Reachable(*at) && (SendMessageW(*at, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0) {
        MoveFocus(dialog, *at);
        return;
      }
    }
    return;
  }
  if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
    SendMessageW(control, BM_CLICK, 0, 0);
    return;
  }
  MoveFocus(dialog, control);
  if ((code & DLGC_BUTTON) != 0) SendMessageW(control, BM_CLICK, 0, 0);
}

// A character that may be a mnemonic: always with Alt, and without it when the focus does not
// take characters (a button, a label). True when it was one; the caller returns at once, as the
// dialog may be gone.
bool TakesMnemonic(HWND dialog, const MSG* msg, LRESULT code) {
  if (msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0) return false;
  const auto key = vantrel::ToLowerLatin1(static_cast<char16_t>(msg->wParam));
  if (key == 0 || key == u'\t' || key == u'\r' || key == 0x1B || key == u' ') return false;
  const HWND control = FindMnemonic(dialog, key);
  if (control == nullptr) return false;
  UseMnemonic(dialog, control);
  return true;
}

}  // namespace

extern "C" BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (msg == nullptr || IsWindow(dialog) == FALSE) return FALSE;
  if (msg->hwnd != dialog && IsChild(dialog, msg->hwnd) == FALSE) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_CHAR && msg->message != WM_SYSCHAR) return Deliver(msg);
  const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (msg->message == WM_KEYDOWN) return Navigates(dialog, msg, code) ? TRUE : Deliver(msg);
  if (TakesMnemonic(dialog, msg, code)) return TRUE;
  // Alt with a letter no control has is the dialog's too, not a menu's.
  if (msg->message == WM_SYSCHAR) return TRUE;
  // The characters of the keys the dialog takes go nowhere unless the control asks for them.
  const bool navigationChar = msg->wParam == u'\t' || msg->wParam == u'\r' || msg->wParam == 0x1B;
  const LRESULT wants = DLGC_WANTALLKEYS | DLGC_WANTCHARS | (msg->wParam == u'\t' ? DLGC_WANTTAB : 0);
  if (navigationChar && (code & wants) == 0) return TRUE;
  return Deliver(msg);
}

extern "C" BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (msg == nullptr || IsWindow(dialog) == FALSE) return FALSE;
  if (msg->hwnd != dialog && IsChild(dialog, msg->hwnd) == FALSE) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_CHAR && msg->message != WM_SYSCHAR) {
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
  }
  return IsDialogMessageW(dialog, msg);
}
