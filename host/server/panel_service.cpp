#include "host/server/panel_service.h"

#include <utility>

namespace vantrel::sidebar {

namespace {

// A panel never shows more rows than this; InsertItem past it fails rather than grow forever
// under a plug-in that never clears.
constexpr std::size_t kMaxRows = 4096;

HRESULT CopyText(const UniqueBstr& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.view().data(), static_cast<UINT>(text.view().size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// IPicture derives from IUnknown alone, so its pointer is its IUnknown's; the panel only keeps
// the pictures alive for the front end.
IUnknown* AsUnknown(IPicture* picture) { return reinterpret_cast<IUnknown*>(picture); }

}  // namespace

void CPanelService::Changed() {
  if (observer_) observer_->PanelChanged();
}

STDMETHODIMP CPanelService::PutTitle(BSTR title) {
  UniqueBstr copy(BstrView(title));
  if (copy.get() == nullptr) return E_OUTOFMEMORY;
  title_ = std::move(copy);
  Changed();
  return S_OK;
}

STDMETHODIMP CPanelService::PutOptions(long mask, long options) {
  optionsMask_ = mask;
  options_ = options;
  Changed();
  return S_OK;
}

STDMETHODIMP CPanelService::PutIcons(IPicture* small, IPicture* large) {
  smallIcon_ = ComPtr<IUnknown>(AsUnknown(small));
  largeIcon_ = ComPtr<IUnknown>(AsUnknown(large));
  Changed();
  return S_OK;
}

STDMETHODIMP CPanelService::PutAbout(BSTR about) {
  UniqueBstr copy(BstrView(about));
  if (copy.get() == nullptr) return E_OUTOFMEMORY;
  about_ = std::move(copy);
  Changed();
  return S_OK;
}

STDMETHODIMP CPanelService::InsertItem(IPanelItemHandle* item, long flags) {
  if (item == nullptr) return E_POINTER;
  if (rows_.size() >= kMaxRows) return E_OUTOFMEMORY;
  rows_.push_back({ComPtr<IPanelItemHandle>(item), flags});
  Changed();
  return S_OK;
}

STDMETHODIMP CPanelService::GetItemCount(long* count) {
  if (count == nullptr) return E_POINTER;
  *count = static_cast<long>(rows_.size());
  return S_OK;
}

STDMETHODIMP CPanelService::ClearItems() {
  // Released after the panel is empty: a row's last Release runs the plug-in's code, which must
  // find the panel already cleared if it looks.
  std::vector<Row> old = std::exchange(rows_, {});
  old.clear();
  Changed();
  return S_OK;
}

STDMETHODIMP CPanelService::SetObserver(IPanelObserver* observer) {
  observer_ = ComPtr<IPanelObserver>(observer);
  return S_OK;
}

STDMETHODIMP CPanelService::GetTitle(BSTR* title) { return CopyText(title_, title); }
STDMETHODIMP CPanelService::GetAbout(BSTR* about) { return CopyText(about_, about); }

STDMETHODIMP CPanelService::GetOptions(long* mask, long* options) {
  if (mask == nullptr || options == nullptr) return E_POINTER;
  *mask = optionsMask_;
  *options = options_;
  return S_OK;
}

STDMETHODIMP CPanelService::GetIcons(IUnknown** small, IUnknown** large) {
  if (small == nullptr || large == nullptr) return E_POINTER;
  smallIcon_.CopyTo(small);
  largeIcon_.CopyTo(large);
  return S_OK;
}

STDMETHODIMP CPanelService::GetItem(long index, IPanelItemHandle** item, long* flags) {
  if (item == nullptr) return E_POINTER;
  *item = nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return E_INVALIDARG;
  if (flags != nullptr) *flags = rows_[static_cast<std::size_t>(index)].flags;
  return rows_[static_cast<std::size_t>(index)].handle.CopyTo(item);
}

STDMETHODIMP CPanelService::RemoveItemById(long id) {
  for (auto it = rows_.begin(); it != rows_.end(); ++it) {
    long rowId = 0;
    if (SUCCEEDED(it->handle->GetItemId(&rowId)) && rowId == id) {
      Row removed = std::move(*it);
      rows_.erase(it);
      removed.handle.Reset();
      Changed();
      return S_OK;
    }
  }
  return S_FALSE;
}

void CPanelService::FinalRelease() {
  observer_.Reset();
  std::vector<Row> old = std::exchange(rows_, {});
  old.clear();
  smallIcon_.Reset();
  largeIcon_.Reset();
}

}  // namespace vantrel::sidebar
