// The dialog class and its procedure: the dialog procedure's say first, then the dialog
// manager's defaults (background, font, default button, focus, closing).
#include <memory>
#include <mutex>

#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/input.h"
#include "platform/user/message_box.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/system.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"
#include "platform/user/window_proc.h"

namespace vantrel::user::dialog {

// Offers a dialog's messages to the application's dialog procedure, then gives those it declines
// to the dialog manager's defaults, which pass the rest to DefWindowProcW. The state lives in the
// window's extra bytes: the procedure, the message result and a pointer to the DialogData record.
// That record holds the font, the default id and the last focus, and is deleted at WM_NCDESTROY.
// It can be absent, so the defaults check for null before using it.
DialogData* DataOf(HWND dialog) {
  if (IsWindow(dialog) == FALSE) return nullptr;
  // Only a window with the dialog bytes holds a record; GetWindowLongPtr refuses other slots.
  return reinterpret_cast<DialogData*>(GetWindowLongPtrW(dialog, kDataSlot));
}

void EnsureDialogClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefDlgProcW;
    // DataOf and the DWLP_ slots index into these bytes, so the class has to reserve all of them.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(kDialogClassName);
    RegisterSystemClass(wc);
  });
}

}  // namespace vantrel::user::dialog

using namespace vantrel::user::dialog;

namespace {

// The messages whose answer is the dialog procedure's own return value, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  // The WM_CTLCOLOR messages are numbered consecutively, so a range covers them. Their answer is a
  // brush handle, which would be lost if DWLP_MSGRESULT were returned instead.
  return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

HWND FirstTabStop(HWND dialog) {
  const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // The style is tested on the control found, so a dialog without tab stops yields null and
  // WM_SETFOCUS leaves the focus where it is.
  return first != nullptr && (GetWindowLongW(first, GWL_STYLE) & WS_TABSTOP) != 0 ? first : nullptr;
}

// The default button: DM_SETDEFID's, else a child that says it is the default push button.
LRESULT DefaultId(HWND dialog, const DialogData* data) {
  // The id goes in the low word and DC_HASDEFID in the high one: id 1 gives 0x534B0001. A stored
  // id of 0 means none was set, so DM_SETDEFID with 0 brings back the search below.
  if (data != nullptr && data->defId != 0) return MAKELRESULT(data->defId, DC_HASDEFID);
  for (HWND control : ControlsInOrder(dialog)) {
    if ((SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) {
      return MAKELRESULT(static_cast<WORD>(GetDlgCtrlID(control)), DC_HASDEFID);
    }
  }
  return 0;
}

LRESULT Erase(HWND dialog, HDC dc) {
  // Sent to the dialog itself, so its procedure can choose the brush before the default answers.
  // The brush is not deleted here.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(dialog)));
  if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
  RECT client{};
  GetClientRect(dialog, &client);
  FillRect(dc, &client, brush);
  return TRUE;
}

LRESULT DefaultDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogData* data = DataOf(dialog);
  switch (message) {
    case WM_ERASEBKGND:
      return Erase(dialog, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_SETFONT:
      if (data != nullptr) data->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return data == nullptr ? 0 : reinterpret_cast<LRESULT>(data->font);
    case DM_GETDEFID:
      return DefaultId(dialog, data);
    case DM_SETDEFID:
      if (data != nullptr) data->defId = static_cast<WORD>(wParam);
      return TRUE;
    case WM_NEXTDLGCTL: {
      const HWND focus = GetFocus();
      // A nonzero low word of lParam makes wParam the control to focus. Otherwise wParam is a
      // direction: 0 moves to the next tab stop, anything else to the previous one.
      const HWND next = LOWORD(static_cast<DWORD>(lParam)) != 0
                            ? reinterpret_cast<HWND>(wParam)
                            : GetNextDlgTabItem(dialog, focus, wParam != 0 ? TRUE : FALSE);
      if (next != nullptr) {
        if (data != nullptr) data->lastFocus = next;
        SetFocus(next);
      }
      return 0;
    }
    // The remembered control may have been destroyed or moved out of the dialog, so both are
    // checked before it is used.
    case WM_SETFOCUS: {
      // The focus goes on to the control that last had it, else the first tab stop.
      HWND target = data != nullptr && IsWindow(data->lastFocus) && IsChild(dialog, data->lastFocus)
                        ? data->lastFocus
                        : FirstTabStop(dialog);
      if (target != nullptr) SetFocus(target);
      return 0;
    }
    case WM_CLOSE:
      // Closing acts as a press of Cancel and destroys nothing here; the dialog procedure decides.
      // lParam is null when there is no IDCANCEL control.
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_NCDESTROY:
      if (data != nullptr) {
        // The slot is cleared before the record is deleted, so later messages find null instead of
        // a dangling pointer.
        SetWindowLongPtrW(dialog, kDataSlot, 0);
        std::unique_ptr<DialogData> owned(data);
      }
      return DefWindowProcW(dialog, message, wParam, lParam);
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

}  // namespace

extern "C" LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsWindow(dialog) == FALSE) return 0;
  if (const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC))) {
    // Keeps an earlier message's result from being returned when the procedure answers TRUE
    // without setting one. A nested message to the same dialog resets the slot too, so a procedure
    // must set its result after any such send.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR answer = proc(dialog, message, wParam, lParam);
    // The procedure may have destroyed its dialog; nothing of it is read then.
    if (IsWindow(dialog) == FALSE) return AnswersDirectly(message) ? answer : 0;
    // FALSE means not handled, even for the directly answered messages: a WM_CTLCOLORDLG answered
    // with 0 still gets the default brush below.
    if (answer != FALSE) return AnswersDirectly(message) ? answer : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
  }
  return DefaultDialogMessage(dialog, message, wParam, lParam);
}
