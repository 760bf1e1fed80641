// The dialog procedure shared by every DialogImpl: finds the object in DWLP_USER.
#include "platform/comkit/dialog_impl.h"

#include "platform/base/errors.h"
#include "platform/comkit/module.h"
#include "platform/res/resources.h"

namespace vantrel::comkit {

// The procedure's way into the objects' private parts.
struct DialogImplAccess {
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

namespace {

DialogImpl* ObjectOf(HWND hwnd) { return reinterpret_cast<DialogImpl*>(GetWindowLongPtrW(hwnd, DWLP_USER)); }

// The messages a dialog procedure answers with its return value rather than DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

}  // namespace

INT_PTR CALLBACK DialogImplAccess::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogImpl* object = nullptr;
  if (message == WM_INITDIALOG) {
    object = reinterpret_cast<DialogImpl*>(lParam);
    if (object == nullptr) return FALSE;
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(object));
    object->hwnd_ = hwnd;
    lParam = object->initParam_;
  } else {
    object = ObjectOf(hwnd);
    if (object == nullptr) return FALSE;
  }

  LRESULT result = 0;
  const BOOL handled = object->ProcessWindowMessage(hwnd, message, wParam, lParam, result);
  if (message == WM_NCDESTROY) {
    // The object may have let go, or been destroyed, while handling the message; only one still
    // in the dialog's bytes is told. FALSE lets the dialog manager free its record.
    if (IsWindow(hwnd) != FALSE && ObjectOf(hwnd) == object) {
      SetWindowLongPtrW(hwnd, DWLP_USER, 0);
      object->hwnd_ = nullptr;
      object->OnFinalMessage(hwnd);
    }
    return FALSE;
  }
  if (handled == FALSE) return FALSE;
  if (AnswersDirectly(message)) return result;
  if (IsWindow(hwnd) != FALSE) SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

DialogImpl::DialogImpl(UINT templateId, HINSTANCE instance)
    : templateId_(templateId), instance_(instance != nullptr ? instance : ThisModule().Instance()) {}

DialogImpl::~DialogImpl() {
  if (hwnd_ == nullptr) return;
  const HWND hwnd = hwnd_;
  if (ObjectOf(hwnd) == this) SetWindowLongPtrW(hwnd, DWLP_USER, 0);
  hwnd_ = nullptr;
  ::DestroyWindow(hwnd);
}

HWND DialogImpl::Create(HWND parent, LPARAM initParam) {
  if (hwnd_ != nullptr) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return nullptr;
  }
  initParam_ = initParam;
  const HWND made = CreateDialogParamW(instance_, MAKEINTRESOURCEW(static_cast<WORD>(templateId_)), parent,
                                       &DialogImplAccess::DialogProc, reinterpret_cast<LPARAM>(this));
  // The dialog manager gives null also when the dialog went during WM_INITDIALOG; the object was
  // detached then.
  return made != nullptr && made == hwnd_ ? made : nullptr;
}

std::optional<res::DialogTemplate> DialogImpl::FindTemplate() const {
  const HRSRC found = FindResourceW(instance_, MAKEINTRESOURCEW(static_cast<WORD>(templateId_)), RT_DIALOG);
  const HGLOBAL loaded = found != nullptr ? LoadResource(instance_, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  return res::ParseDialogTemplate(bytes, SizeofResource(instance_, found));
}

bool DialogImpl::TakeDialogMessage(MSG& msg) const {
  const bool keyboardOrMouse = (msg.message >= WM_KEYFIRST && msg.message <= 0x0108) ||
                               (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MBUTTONDBLCLK);
  if (!keyboardOrMouse || hwnd_ == nullptr) return false;
  return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

BOOL DialogImpl::DestroyWindow() {
  if (hwnd_ == nullptr) return FALSE;
  return ::DestroyWindow(hwnd_);
}

}  // namespace vantrel::comkit
