// Dialog boxes: windows made from a dialog template, the dialog procedure behind DefDlgProc, the
// calls that reach a dialog's controls by id, and the keyboard interface of IsDialogMessage.
//
// Replaces: CreateDialogIndirectParamW/A, CreateDialogParamW/A (the template found as RT_DIALOG
// in a module's resources), DefDlgProcW, GetDialogBaseUnits, MapDialogRect, the Get/SetDlgItem
// calls, GetNextDlgTabItem, GetNextDlgGroupItem and IsDialogMessageW/A. A template with
// DS_SETFONT gets its font through the platform's fonts (height -MulDiv(points, 96, 72)), owned
// by the dialog; dialog units become pixels through that font's base units (average width of
// the 52 Latin letters, rounded, and tmHeight), or through the system font's without DS_SETFONT.
// Controls are made in template order, which is their z order and tab order; a title given as
// an ordinal (an icon id for a static) reaches the control as the text {0xFFFF, id, 0}. The
// dialog's own class is "#32770" with DLGWINDOWEXTRA bytes and DefDlgProcW as its procedure;
// a template naming another class needs the same of it.
// Leaves out: modal dialogs (DialogBox, EndDialog), DS_CENTER and DS_ABSALIGN placement
// (a pop-up dialog sits at its template position in its owner's client area), menus in
// templates, help, DS_3DLOOK and the other looks, selecting an edit control's text on
// focus, and the 16-bit DLGTEMPLATE calls of CreateDialogIndirect without a size (they read a
// template of at most kMaxIndirectTemplate bytes).
// Fails: NULL with the last error set when the template is malformed
// (ERROR_INVALID_PARAMETER), the resource is missing (the resource layer's code), the dialog's
// window cannot be made, or a control cannot be made (the dialog destroyed first) unless the
// template has DS_NOFAILCREATE; also NULL when the dialog procedure destroys the dialog in
// WM_INITDIALOG. The Dlg calls give their documented failure values for a missing control.
#pragma once

#include <cstddef>

#include "platform/base/muldiv.h"
#include "platform/user/controls/button_control.h"
#include "platform/user/controls/dialog_codes.h"
#include "platform/user/messages.h"
#include "platform/user/user_types.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// The dialog's window bytes: the message result, the dialog procedure, the application's value,
// and the dialog manager's own record.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LONG_PTR));
constexpr int DWLP_USER = static_cast<int>(2 * sizeof(LONG_PTR));
constexpr int DLGWINDOWEXTRA = static_cast<int>(4 * sizeof(LONG_PTR));

constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;


// The dialog class, as its atom and as its name.
inline constexpr const char16_t* kDialogClassName = u"#32770";
// What CreateDialogIndirect reads at most of a template given without its size.
inline constexpr std::size_t kMaxIndirectTemplate = 0x10000;

// DLGTEMPLATE as it begins a template in memory; DLGTEMPLATEEX starts with the version WORD 1
// and the signature 0xFFFF in its place, and the calls take either through this type.
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
#pragma pack(pop)
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;

extern "C" HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                           DLGPROC dialogProc, LPARAM initParam);
extern "C" HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
                                           DLGPROC dialogProc, LPARAM initParam);
extern "C" HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                                   LPARAM initParam);
extern "C" HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                                   LPARAM initParam);
extern "C" LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The system font's base units: width in the low word, height in the high word.
extern "C" LONG GetDialogBaseUnits();
// Dialog units of the dialog's font to pixels, in place.
extern "C" BOOL MapDialogRect(HWND dialog, LPRECT rect);

extern "C" BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
extern "C" BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
extern "C" UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount);
extern "C" UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount);
extern "C" LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
extern "C" UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);

// The next (or previous) visible, enabled WS_TABSTOP control after `control`, wrapping, looking
// into children with WS_EX_CONTROLPARENT; `control` itself when there is no other, the first
// (last) for a null control.
extern "C" HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The same within the WS_GROUP group of `control`, tab stops or not.
extern "C" HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Takes keyboard messages for the dialog's controls: Tab, Shift+Tab, the arrows within a group,
// Enter (the default button's id, else IDOK) and Escape (IDCANCEL), unless the control's
// WM_GETDLGCODE asks for them; mnemonics ("&Add") with Alt, or alone when the focus takes no
// characters: a label moves the focus to the control after it, a push button is pressed, a
// check box takes the focus and toggles, another control takes the focus. TRUE when the message was for the dialog (it is then handled:
// translated and dispatched if not taken), FALSE when it belongs elsewhere.
extern "C" BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
extern "C" BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
