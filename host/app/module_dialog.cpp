/*
 * Shows a dialog template from a shared library as a modeless window and keeps the two alive
 * together. Open loads the library, finds its resource instance, then hands the optional
 * initialiser to ModuleDialogProc through the creation parameter. The returned object owns both
 * library and window; a failure after loading lets go of the library on the way out.
 */
#include "host/app/module_dialog.h"

#include <dlfcn.h>
#include <link.h>

#include "platform/base/errors.h"
#include "platform/res/module.h"
#include "platform/user/dialog/dialog.h"

namespace vantrel::sidebar {

namespace {

INT_PTR CALLBACK ModuleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Null when the module exports no VantrelInitDialog; the controls then stay as the template
    // made them.
    if (const auto init = reinterpret_cast<VantrelInitDialogFunction>(lParam)) init(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    // A modeless dialog ends with DestroyWindow; EndDialog is for modal ones.
    DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

std::unique_ptr<ModuleDialog> ModuleDialog::Open(const std::string& module, int id, std::string& error) {
  UniqueLibrary library(dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!library) {
    const char* why = dlerror();
    error = "cannot load the dialog's module " + module + ": " + (why != nullptr ? why : "unknown error");
    return nullptr;
  }
  // The module's handle is its load address: an address inside it names it.
  link_map* map = nullptr;
  const HINSTANCE instance = dlinfo(library.get(), RTLD_DI_LINKMAP, &map) == 0 && map != nullptr
                                 ? res::ModuleOf(map->l_ld)
                                 : nullptr;
  if (instance == nullptr) {
    error = "cannot find the resources of " + module;
    return nullptr;
  }
  const auto init = reinterpret_cast<VantrelInitDialogFunction>(dlsym(library.get(), "VantrelInitDialog"));
  const HWND dialog = CreateDialogParamW(instance, MAKEINTRESOURCEW(id), nullptr, ModuleDialogProc,
                                         reinterpret_cast<LPARAM>(init));
  if (dialog == nullptr) {
    error = "cannot open dialog " + std::to_string(id) + " of " + module + " (error " +
            std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  return std::unique_ptr<ModuleDialog>(new ModuleDialog(std::move(library), dialog));
}

ModuleDialog::~ModuleDialog() {
  // OK or Cancel may have destroyed the window already. This body runs before library_ is
  // released, so the module is still loaded while its dialog goes.
  if (IsWindow(dialog_) != FALSE) DestroyWindow(dialog_);
}

}  // namespace vantrel::sidebar
