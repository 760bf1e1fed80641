// Making a dialog from its template: the dialog window, its font and base units, its controls
// in template order, then WM_INITDIALOG and its focus rule.
#include <memory>
#include <string>

#include "platform/base/errors.h"
#include "platform/res/dialog_template.h"
#include "platform/res/resources.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

using namespace vantrel::user::dialog;
namespace res = vantrel::res;

namespace {

// Turns a dialog template, given by pointer or found among a module's resources, into a live
// window with its controls. The exported calls meet in CreateIndirect, which parses the bytes and
// hands the result to CreateFromTemplate. There each step feeds the next: the font gives the base
// units, these size the hidden window, and the record stored in it serves the controls,
// WM_INITDIALOG and the focus before the dialog is shown. Messages sent on the way can destroy the
// dialog and with it the DialogData, so IsWindow is asked again between steps.
std::u16string ClassNameOf(const res::NameOrOrdinal& name) {
  if (!name.isOrdinal) return name.text;
  switch (name.ordinal) {
    case res::kButtonClass: return u"Button";
    case res::kEditClass: return u"Edit";
    case res::kStaticClass: return u"Static";
    case res::kListBoxClass: return u"ListBox";
    case res::kScrollBarClass: return u"ScrollBar";
    case res::kComboBoxClass: return u"ComboBox";
    default: return u"#" + [](unsigned v) {
      std::u16string digits;
      // Digits come out lowest first, so each goes in at the front: 305 gives "5", "05", "305".
      // The do loop runs once even for 0, which gives "0" and not an empty string.
      do digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10)); while ((v /= 10) != 0);
      return digits;
    }(name.ordinal);
  }
}

// A title given as an ordinal travels as {0xFFFF, ordinal, 0}, so a static finds its icon id.
std::u16string TitleOf(const res::NameOrOrdinal& title) {
  if (!title.isOrdinal) return title.text;
  return std::u16string{u'\xFFFF', static_cast<char16_t>(title.ordinal)};
}

// Makes the controls; false when one could not be made.
bool CreateControls(HWND dialog, const res::DialogTemplate& tmpl, HINSTANCE instance, const DialogData& data) {
  for (const res::DialogItem& item : tmpl.items) {
    const std::u16string cls = ClassNameOf(item.windowClass);
    const std::u16string title = TitleOf(item.title);
    // The creation data reaches WM_CREATE with its size WORD in front, as the template holds it.
    std::vector<BYTE> creation;
    if (!item.creationData.empty()) {
      // The size counts its own WORD: 4 bytes of data give 6, stored low byte first as 06 00 ahead
      // of them.
      const auto size = static_cast<WORD>(item.creationData.size() + sizeof(WORD));
      creation.resize(sizeof(WORD));
      creation[0] = static_cast<BYTE>(size & 0xFF);
      creation[1] = static_cast<BYTE>(size >> 8);
      creation.insert(creation.end(), item.creationData.begin(), item.creationData.end());
    }
    // WS_CHILD is forced on and WS_POPUP off whatever the template says, as the id travels in the
    // menu argument, which is an id only for a child. The creation bytes live just for this pass
    // of the loop.
    const HWND control = CreateWindowExW(
        item.exStyle | WS_EX_NOPARENTNOTIFY, reinterpret_cast<LPCWSTR>(cls.c_str()),
        reinterpret_cast<LPCWSTR>(title.c_str()), (item.style | WS_CHILD) & ~WS_POPUP, ToX(item.x, data.baseUnits),
        ToY(item.y, data.baseUnits), ToX(item.cx, data.baseUnits), ToY(item.cy, data.baseUnits), dialog,
        reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
        creation.empty() ? nullptr : creation.data());
    // Asked before the control's own result: a WM_CREATE handler may have destroyed the dialog,
    // and `data` goes with it.
    if (!IsWindow(dialog)) return false;
    if (control == nullptr) {
      // With DS_NOFAILCREATE a control that cannot be made is left out and the rest still follow.
      if ((tmpl.style & DS_NOFAILCREATE) != 0) continue;
      return false;
    }
    if (data.font != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(data.font), FALSE);
  }
  return true;
}

HWND CreateFromTemplate(HINSTANCE instance, const res::DialogTemplate& tmpl, HWND parent, DLGPROC proc,
                        LPARAM initParam) {
  EnsureDialogClass();
  auto data = std::make_unique<DialogData>();
  if (tmpl.font) {
    // The record owns the font, so the handle given to the dialog and its controls lasts until the
    // record is freed.
    data->ownFont = TemplateFont(*tmpl.font);
    data->font = data->ownFont.get();
  }
  // Without a template font, or when it could not be made, the font is null and the system font is
  // measured.
  data->baseUnits = BaseUnitsOf(data->font);

  DWORD style = tmpl.style;
  DWORD exStyle = tmpl.exStyle;
  // A DS_CONTROL dialog is a page inside another one: it loses its title bar, and
  // WS_EX_CONTROLPARENT lets ControlsInOrder step into its controls when the outer dialog is
  // walked.
  if ((style & DS_CONTROL) != 0) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  if ((style & DS_MODALFRAME) != 0) exStyle |= WS_EX_DLGMODALFRAME;
  // Visibility is held back until WM_INITDIALOG has run, so the dialog does not appear half
  // filled.
  const bool visible = (style & WS_VISIBLE) != 0;
  style &= ~WS_VISIBLE;

  // With base units of 6 by 16, a template position of (50, 20) becomes 50 * 6 / 4 = 75 and 20 *
  // 16 / 8 = 40 pixels.
  POINT origin{ToX(tmpl.x, data->baseUnits), ToY(tmpl.y, data->baseUnits)};
  // A pop-up dialog is placed in its owner's client area, as a child is in its parent's.
  if ((style & WS_CHILD) == 0 && parent != nullptr) ClientToScreen(parent, &origin);
  const std::u16string cls = tmpl.windowClass.isOrdinal || !tmpl.windowClass.text.empty()
                                 ? ClassNameOf(tmpl.windowClass)
                                 : std::u16string(kDialogClassName);
  const HWND dialog = CreateWindowExW(exStyle, reinterpret_cast<LPCWSTR>(cls.c_str()),
                                      reinterpret_cast<LPCWSTR>(tmpl.title.c_str()), style, origin.x, origin.y,
                                      ToX(tmpl.cx, data->baseUnits), ToY(tmpl.cy, data->baseUnits), parent, nullptr,
                                      instance, nullptr);
  if (dialog == nullptr) return nullptr;
  // SetWindowLongPtrW returns the slot's old value, which is 0 in a new window just as on failure.
  // Only a last error cleared beforehand tells the two apart.
  SetLastError(ERROR_SUCCESS);
  SetWindowLongPtrW(dialog, kDataSlot, reinterpret_cast<LONG_PTR>(data.get()));
  if (GetLastError() == ERROR_INVALID_INDEX) {
    // A class without the dialog bytes cannot hold a dialog.
    DestroyWindow(dialog);
    // Set after DestroyWindow, which may change the last error. The record was not released yet,
    // so `data` frees it on return.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DialogData& held = *data.release();  // the dialog's own from here: freed at WM_NCDESTROY
  // Stored only now, so the messages sent during CreateWindowExW come before the dialog has its
  // procedure; WM_SETFONT can be the first to find it.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (held.font != nullptr) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(held.font), FALSE);
  if (!IsWindow(dialog)) return nullptr;

  if (!CreateControls(dialog, tmpl, instance, held)) {
    // Destroying the dialog takes the controls already made with it, and WM_NCDESTROY frees the
    // record.
    if (IsWindow(dialog)) DestroyWindow(dialog);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // When no tab stop can be reached, GetNextDlgTabItem falls back to the first control; one
  // without WS_TABSTOP is not offered for the focus.
  const HWND focusCandidate = first != nullptr && (GetWindowLongW(first, GWL_STYLE) & WS_TABSTOP) != 0 ? first : nullptr;
  // A nonzero answer asks for the default focus; FALSE says the procedure has placed the focus
  // itself.
  const LRESULT setFocus =
      SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focusCandidate), initParam);
  if (!IsWindow(dialog)) return nullptr;
  if (setFocus != FALSE && focusCandidate != nullptr && IsWindow(focusCandidate)) {
    // Written before SetFocus, whose messages may destroy the dialog and free `held`.
    held.lastFocus = focusCandidate;
    SetFocus(focusCandidate);
  }
  if (!IsWindow(dialog)) return nullptr;
  if (visible) ShowWindow(dialog, SW_SHOWNORMAL);
  // Showing the window sends messages too, so the handle is returned only if it still names a
  // window.
  return IsWindow(dialog) ? dialog : nullptr;
}

HWND CreateIndirect(HINSTANCE instance, const void* bytes, std::size_t size, HWND parent, DLGPROC proc,
                    LPARAM initParam) {
  if (bytes == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto tmpl = res::ParseDialogTemplate(bytes, size);
  // Bytes that do not parse fail here, before any window or font is made.
  if (!tmpl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateFromTemplate(instance, *tmpl, parent, proc, initParam);
}

HWND CreateFromResource(HINSTANCE instance, HRSRC found, HWND parent, DLGPROC proc, LPARAM initParam) {
  // Resource failures return null without setting an error code here, unlike a null pointer in
  // CreateIndirect.
  if (found == nullptr) return nullptr;
  const HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return nullptr;
  // The resource's real size bounds the parser.
  return CreateIndirect(instance, bytes, SizeofResource(instance, found), parent, proc, initParam);
}

}  // namespace

extern "C" HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                           DLGPROC dialogProc, LPARAM initParam) {
  // A template pointer carries no length, so the parser gets a fixed upper limit in place of a
  // measured size.
  return CreateIndirect(instance, dialogTemplate, kMaxIndirectTemplate, parent, dialogProc, initParam);
}

// Templates hold UTF-16 text in either call.
extern "C" HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
                                           DLGPROC dialogProc, LPARAM initParam) {
  return CreateDialogIndirectParamW(instance, dialogTemplate, parent, dialogProc, initParam);
}

extern "C" HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                                   LPARAM initParam) {
  return CreateFromResource(instance, FindResourceW(instance, templateName, RT_DIALOG), parent, dialogProc,
                            initParam);
}

extern "C" HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                                   LPARAM initParam) {
  // Only the lookup of the name differs from the W call; the template is read the same way.
  return CreateFromResource(instance, FindResourceA(instance, templateName, RT_DIALOG), parent, dialogProc,
                            initParam);
}
