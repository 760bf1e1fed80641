#include "host/server/registrar.h"

#include <string>

#include "platform/base/debugout.h"
#include "platform/base/wstring.h"
#include "platform/com/guid.h"
#include "platform/com/safearray.h"

namespace vantrel::sidebar {

namespace {

// A description is a handful of name and value pairs; anything much longer is not one.
constexpr LONG kMaxDescriptionElements = 64;

// The component as the store keys it: braced upper-case GUID text, whatever case it came in.
std::optional<std::string> ComponentKey(BSTR component) {
  const auto guid = ParseGuid(BstrView(component));
  if (!guid) return std::nullopt;
  return WideToUtf8(GuidToWide(*guid));
}

bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Reads "Title", "Description" and "Icon" from the pairs; other names are kept by nobody.
HRESULT ReadDescription(const VARIANT& description, DisplayPlugin& plugin) {
  if (description.vt != (VT_ARRAY | VT_VARIANT) || description.parray == nullptr) return E_INVALIDARG;
  SAFEARRAY* array = description.parray;
  LONG lower = 0;
  LONG upper = -1;
  if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(array, 1, &upper)))
    return E_INVALIDARG;
  const LONG count = upper - lower + 1;
  if (count < 0 || count > kMaxDescriptionElements || count % 2 != 0) return E_INVALIDARG;
  for (LONG i = lower; i + 1 <= upper; i += 2) {
    UniqueVariant name;
    UniqueVariant value;
    LONG nameIndex = i;
    LONG valueIndex = i + 1;
    if (FAILED(SafeArrayGetElement(array, &nameIndex, name.get())) ||
        FAILED(SafeArrayGetElement(array, &valueIndex, value.get())) || name->vt != VT_BSTR || value->vt != VT_BSTR)
      return E_INVALIDARG;
    if (BstrView(value->bstrVal).size() > kMaxTextBytes / 4) return E_INVALIDARG;
    const std::string text = WideToUtf8(BstrView(value->bstrVal));
    const std::u16string_view key = BstrView(name->bstrVal);
    if (SameNameIgnoringCase(key, u"Title")) plugin.title = text;
    else if (SameNameIgnoringCase(key, u"Description")) plugin.description = text;
    else if (SameNameIgnoringCase(key, u"Icon")) plugin.icon = text;
  }
  return S_OK;
}

std::unique_ptr<Store> OpenStore() {
  std::string error;
  auto store = Store::Open(Store::DefaultPath(), error);
  if (!store) OutputDebugStringA(("sidebar registrar: " + error + "\n").c_str());
  return store;
}

}  // namespace

STDMETHODIMP CPluginRegistrar::BeginRegistration(BSTR component, VARIANT description) {
  const auto key = ComponentKey(component);
  if (!key) return E_INVALIDARG;
  DisplayPlugin plugin;
  plugin.clsid = *key;
  const HRESULT hr = ReadDescription(description, plugin);
  if (FAILED(hr)) return hr;
  // A new Begin abandons a registration left open; the handed-out objects see the new one.
  open_->plugin = std::move(plugin);
  open_->displayPluginAdded = false;
  return S_OK;
}

STDMETHODIMP CPluginRegistrar::GetRegistrationObject(BSTR kind, IDispatch** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (BstrView(kind) != kDisplayPluginRegistrationName) return E_INVALIDARG;
  if (!open_->plugin) return E_UNEXPECTED;
  auto registration = comkit::MakeObject<CDisplayPluginRegistration>(open_);
  if (!registration) return E_OUTOFMEMORY;
  *object = static_cast<IDisplayPluginRegistration*>(registration.Detach());
  return S_OK;
}

STDMETHODIMP CPluginRegistrar::EndRegistration() {
  if (!open_->plugin) return E_UNEXPECTED;
  const DisplayPlugin plugin = *open_->plugin;
  const bool added = open_->displayPluginAdded;
  open_->plugin.reset();
  open_->displayPluginAdded = false;
  // A registration that added no display plug-in leaves nothing for the sidebar to keep.
  if (!added) return S_OK;
  const auto store = OpenStore();
  if (!store) return E_FAIL;
  if (!store->PutPlugin(plugin)) {
    OutputDebugStringA(("sidebar registrar: " + store->Error() + "\n").c_str());
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CPluginRegistrar::RemoveRegistration(BSTR component) {
  const auto key = ComponentKey(component);
  if (!key) return E_INVALIDARG;
  if (open_->plugin && open_->plugin->clsid == *key) {
    open_->plugin.reset();
    open_->displayPluginAdded = false;
  }
  const auto store = OpenStore();
  if (!store) return E_FAIL;
  if (!store->RemovePlugin(*key)) {
    OutputDebugStringA(("sidebar registrar: " + store->Error() + "\n").c_str());
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CDisplayPluginRegistration::AddDisplayPlugin(BSTR component, VARIANT_BOOL /*plugin*/) {
  const auto key = ComponentKey(component);
  if (!key) return E_INVALIDARG;
  // Only the component whose registration is open may be added through it.
  if (!open_->plugin || open_->plugin->clsid != *key) return E_INVALIDARG;
  open_->displayPluginAdded = true;
  return S_OK;
}

}  // namespace vantrel::sidebar
