// The property-page base's IPropertyPage over its dialog.
#include "platform/comkit/property_page_impl.h"

#include <algorithm>
#include <new>
#include <optional>

#include "platform/com/taskmem.h"
#include "platform/res/resources.h"
#include "platform/user/dialog/dialog_units.h"

namespace vantrel::comkit {

namespace {

// String `id` of the module's string table in task memory, empty when the table lacks it; null
// only when memory runs out.
UniqueTaskMem<OLECHAR> LoadTaskString(HINSTANCE instance, UINT id) {
  LPCWSTR text = nullptr;
  // A zero-length buffer asks for the resource's own text and its length (at most 0xFFFF).
  const int length = std::max(LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0), 0);
  const auto n = static_cast<std::size_t>(length);
  // The resource's text need not end in a NUL, so room for one is added: 5 characters take (5 + 1)
  // * 2 = 12 bytes. A missing string leaves n at 0 and still gets a block holding just the NUL.
  UniqueTaskMem<OLECHAR> copy(static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR))));
  if (!copy) return copy;
  if (text != nullptr) std::copy_n(text, n, copy.get());
  copy.get()[n] = 0;
  return copy;
}

}  // namespace

PropertyPage::PropertyPage(const PageResources& resources, HINSTANCE instance)
    : DialogImpl(resources.dialog, instance), resources_(resources) {}

STDMETHODIMP PropertyPage::SetPageSite(IPropertyPageSite* site) {
  if (site == nullptr) {
    site_ = nullptr;
    return S_OK;
  }
  if (site_) return E_UNEXPECTED;
  site_ = ComPtr<IPropertyPageSite>(site);
  return S_OK;
}

STDMETHODIMP PropertyPage::Activate(HWND parent, LPCRECT rect, BOOL /*modal: a page behaves alike in both frames*/) {
  if (rect == nullptr) return E_POINTER;
  if (Handle() != nullptr) return E_UNEXPECTED;
  const HWND dialog = Create(parent);
  if (dialog == nullptr) {
    const DWORD error = GetLastError();
    // HRESULT_FROM_WIN32(0) would be S_OK, so a failure that set no error becomes E_FAIL.
    return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
  }
  // WM_INITDIALOG has already run inside Create, so PageSize() there still gives the earlier size,
  // zero on the first activation. It is set before MoveWindow, so a WM_SIZE handler sees the new
  // one.
  size_ = SIZE{rect->right - rect->left, rect->bottom - rect->top};
  MoveWindow(dialog, rect->left, rect->top, size_.cx, size_.cy, TRUE);
  return S_OK;
}

STDMETHODIMP PropertyPage::Deactivate() {
  // Site, objects and dirty flag are left as they are for a later Activate.
  DestroyWindow();
  return S_OK;
}

STDMETHODIMP PropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (info == nullptr) return E_POINTER;
  const std::optional<res::DialogTemplate> tmpl = FindTemplate();
  if (!tmpl) return E_UNEXPECTED;

  UniqueTaskMem<OLECHAR> title = LoadTaskString(Instance(), resources_.title);
  UniqueTaskMem<OLECHAR> helpFile, docString;
  if (resources_.helpFile != 0) helpFile = LoadTaskString(Instance(), resources_.helpFile);
  if (resources_.docString != 0) docString = LoadTaskString(Instance(), resources_.docString);
  // info is written only once nothing more can fail; until then the owners free whatever was
  // loaded on an early return.
  if (!title || (resources_.helpFile != 0 && !helpFile) || (resources_.docString != 0 && !docString)) {
    return E_OUTOFMEMORY;
  }

  info->cb = sizeof(PROPPAGEINFO);
  info->size = user::dialog::TemplatePixelSize(*tmpl);
  // release() hands each block to the caller, who must free it with CoTaskMemFree.
  info->pszTitle = title.release();
  info->pszHelpFile = helpFile.release();
  info->pszDocString = docString.release();
  info->dwHelpContext = 0;
  return S_OK;
}

STDMETHODIMP PropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count > 0 && objects == nullptr) return E_POINTER;
  // The old objects go before the count is checked, so a refused count leaves the page holding
  // none.
  objects_.clear();
  objects_.shrink_to_fit();
  if (count > kMaxPageObjects) return E_OUTOFMEMORY;
  try {
    objects_.reserve(count);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // The reserve above leaves no allocation for this loop, which is why it can stand outside the
  // try.
  for (ULONG i = 0; i < count; ++i) objects_.emplace_back(objects[i]);
  return S_OK;
}

STDMETHODIMP PropertyPage::Show(UINT command) {
  if (Handle() == nullptr) return E_UNEXPECTED;
  ShowWindow(Handle(), static_cast<int>(command));
  return S_OK;
}

STDMETHODIMP PropertyPage::Move(LPCRECT rect) {
  if (Handle() == nullptr) return E_UNEXPECTED;
  if (rect == nullptr) return E_POINTER;
  MoveWindow(Handle(), rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

// S_FALSE passes SUCCEEDED, so a caller must compare with S_OK.
STDMETHODIMP PropertyPage::IsPageDirty() { return dirty_ ? S_OK : S_FALSE; }

STDMETHODIMP PropertyPage::Help(LPCOLESTR /*helpDirectory*/) {
  return resources_.helpFile == 0 ? E_OUTOFMEMORY : E_NOTIMPL;
}

STDMETHODIMP PropertyPage::TranslateAccelerator(MSG* msg) {
  if (msg == nullptr) return E_POINTER;
  return TakeDialogMessage(*msg) ? S_OK : S_FALSE;
}

void PropertyPage::SetDirty(bool dirty) {
  if (dirty_ == dirty) return;
  // Stored before the call, so a site that asks IsPageDirty from inside OnStatusChange gets the
  // new state. Without a site the change is kept, but SetPageSite does not report it later.
  dirty_ = dirty;
  if (site_) site_->OnStatusChange(dirty ? PROPPAGESTATUS_DIRTY : PROPPAGESTATUS_CLEAN);
}

BOOL PropertyPage::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (ProcessPageMessage(hwnd, message, wParam, lParam, result) != FALSE) return TRUE;
  if (message == WM_STYLECHANGING && static_cast<int>(wParam) == GWL_EXSTYLE && lParam != 0) {
    // lParam points at the styles about to be applied, so the bit set here takes effect. A page
    // that returns TRUE for this message itself bypasses this.
    reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_CONTROLPARENT;
    result = 0;
    return TRUE;
  }
  return FALSE;
}

}  // namespace vantrel::comkit
