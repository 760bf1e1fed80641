/*
 * Holds the values a row puts and hands them back through matching getters, next to an id fixed at
 * construction. Texts pass through Put and Get, which copy in both directions. Setters only store
 * and tell the panel nothing; the panel's RemoveItemById finds a row by asking each for GetItemId.
 */
#include "host/server/panel_item.h"

#include <atomic>

namespace vantrel::sidebar {

namespace {

// Texts longer than this are refused: they come from a plug-in and end up on one line.
constexpr std::size_t kMaxLineChars = 4096;

// The first item gets 1, the next 2. Relaxed order is enough, as the counter only has to give
// different numbers and guards no other data.
std::atomic<long> g_nextId{1};

}  // namespace

CPanelItem::CPanelItem() : id_(g_nextId.fetch_add(1, std::memory_order_relaxed)) {}

// The copy is made before the field is touched, so a refused or failed put leaves the old text in
// place. 4096 characters pass, 4097 do not.
HRESULT CPanelItem::Put(UniqueBstr& field, BSTR text) {
  if (BstrView(text).size() > kMaxLineChars) return E_INVALIDARG;
  UniqueBstr copy(BstrView(text));
  if (copy.get() == nullptr) return E_OUTOFMEMORY;
  field = std::move(copy);
  return S_OK;
}

HRESULT CPanelItem::Get(const UniqueBstr& field, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(field.view().data(), static_cast<UINT>(field.view().size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CPanelItem::PutTag(VARIANT tag) { return VariantCopy(tag_.get(), &tag); }

STDMETHODIMP CPanelItem::GetTag(VARIANT* tag) {
  if (tag == nullptr) return E_POINTER;
  // VariantCopy clears its destination first, and the caller's VARIANT may be uninitialised;
  // without this it could free garbage.
  VariantInit(tag);
  return VariantCopy(tag, tag_.get());
}

STDMETHODIMP CPanelItem::PutImage(IPicture* image) {
  // IPicture derives from IUnknown alone: its pointer is its IUnknown's.
  image_ = ComPtr<IUnknown>(reinterpret_cast<IUnknown*>(image));
  return S_OK;
}

STDMETHODIMP CPanelItem::GetImage(IPicture** image) {
  if (image == nullptr) return E_POINTER;
  IUnknown* held = nullptr;
  image_.CopyTo(&held);
  *image = reinterpret_cast<IPicture*>(held);
  return S_OK;
}

STDMETHODIMP CPanelItem::PutTime(DATE time) {
  time_ = time;
  return S_OK;
}

STDMETHODIMP CPanelItem::GetTime(DATE* time) {
  if (time == nullptr) return E_POINTER;
  *time = time_;
  return S_OK;
}

STDMETHODIMP CPanelItem::PutMode(long mode) {
  mode_ = mode;
  return S_OK;
}

STDMETHODIMP CPanelItem::GetMode(long* mode) {
  if (mode == nullptr) return E_POINTER;
  *mode = mode_;
  return S_OK;
}

STDMETHODIMP CPanelItem::PutStyle(long style) {
  style_ = style;
  return S_OK;
}

STDMETHODIMP CPanelItem::GetStyle(long* style) {
  if (style == nullptr) return E_POINTER;
  *style = style_;
  return S_OK;
}

STDMETHODIMP CPanelItem::GetItemId(long* id) {
  if (id == nullptr) return E_POINTER;
  *id = id_;
  return S_OK;
}

}  // namespace vantrel::sidebar
