// --dialog MODULE ID: a dialog template of a module's resources opened as a modeless top-level
// dialog, to develop and test how the front ends show windows. The module is loaded with dlopen
// (its resources register themselves as it loads); when it exports
//   extern "C" void VantrelInitDialog(HWND dialog)
// that fills the controls at WM_INITDIALOG. The dialog's procedure is the host's own: IDOK and
// IDCANCEL (Enter, Escape, the buttons with those ids) close the dialog, nothing else.
#pragma once

#include <memory>
#include <string>

#include "platform/base/posix_owners.h"
#include "platform/res/resources.h"
#include "platform/user/user.h"

namespace vantrel::sidebar {

using VantrelInitDialogFunction = void (*)(HWND dialog);

class ModuleDialog {
 public:
  // Null with error set to one line when the module cannot be loaded or the dialog not made.
  static std::unique_ptr<ModuleDialog> Open(const std::string& module, int id, std::string& error);
  // Destroys the dialog when it is still open, then unloads the module.
  ~ModuleDialog();
  ModuleDialog(const ModuleDialog&) = delete;
  ModuleDialog& operator=(const ModuleDialog&) = delete;

  HWND Window() const { return dialog_; }

 private:
  ModuleDialog(UniqueLibrary library, HWND dialog) : library_(std::move(library)), dialog_(dialog) {}

  UniqueLibrary library_;
  HWND dialog_;
};

}  // namespace vantrel::sidebar
