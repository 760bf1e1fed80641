// A dialog implementation: an object whose message handling is a modeless dialog's procedure
// (the property page's base).
//
// Create makes the dialog from the template `templateId` in the module given at construction
// (by default the library's own, ThisModule().Instance()) with CreateDialogParamW, handing the
// dialog manager the object itself as the init parameter: at WM_INITDIALOG the object is kept in
// the dialog's DWLP_USER and from then on each message goes to ProcessWindowMessage. Messages
// before WM_INITDIALOG (WM_SETFONT, the controls' creation) are left to the dialog manager.
// WM_INITDIALOG itself reaches ProcessWindowMessage with Create's own initParam as its lParam.
// A handled message's result goes back through DWLP_MSGRESULT, as a dialog procedure answers
// (WM_INITDIALOG and the WM_CTLCOLOR messages answer with the result itself); an unhandled one
// goes on to DefDlgProcW's defaults. The dialog's last message (WM_NCDESTROY) goes on to the
// dialog manager whatever the object answers, so it always frees its own record; the object is
// then detached and OnFinalMessage is called, which may delete the object. Destroying a
// still-attached object detaches it first and then destroys the dialog, so no message reaches
// a half-destroyed object.
// Leaves out: modal dialogs (EndDialog, DoModal), message-map macros, indirect templates.
// Fails: Create returns null (the dialog manager's last error) when the template is missing or
// malformed, the dialog cannot be made, the object already has a dialog (ERROR_ALREADY_EXISTS),
// or ProcessWindowMessage destroys the dialog during WM_INITDIALOG. Use an object on its
// dialog's thread only.
#pragma once

#include <optional>

#include "platform/res/dialog_template.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/user.h"

namespace vantrel::comkit {

class DialogImpl {
 public:
  // Null instance: the library's own module.
  explicit DialogImpl(UINT templateId, HINSTANCE instance = nullptr);
  virtual ~DialogImpl();
  DialogImpl(const DialogImpl&) = delete;
  DialogImpl& operator=(const DialogImpl&) = delete;

  // The dialog, made visible or not as its template says; a child of parent when the template
  // has WS_CHILD, else owned by it. Runs WM_INITDIALOG before it returns.
  HWND Create(HWND parent, LPARAM initParam = 0);
  BOOL DestroyWindow();
  HWND Handle() const { return hwnd_; }

  UINT TemplateId() const { return templateId_; }
  HINSTANCE Instance() const { return instance_; }
  // The template read from the module; empty when it is missing or malformed.
  std::optional<res::DialogTemplate> FindTemplate() const;
  // Keyboard (0x100-0x108) and mouse (0x200-0x209) messages go to IsDialogMessageW on the
  // dialog: true when it took the message. False for any other message and without a dialog.
  bool TakeDialogMessage(MSG& msg) const;

 protected:
  // TRUE when the message is handled, with its result; FALSE leaves it to the dialog manager.
  virtual BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  // After the dialog's last message, with the object already detached.
  virtual void OnFinalMessage(HWND /*hwnd*/) {}

 private:
  friend struct DialogImplAccess;

  const UINT templateId_;
  const HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  LPARAM initParam_ = 0;
};

}  // namespace vantrel::comkit
