// The plug-in object's life, its Currencies property, the host's notifications and its site.
#include "plugin/panel/vantrel_plugin.h"

#include "platform/com/bstr.h"
#include "plugin/quotes/quote_fetcher.h"

namespace vantrel::panel {

CVantrelPlugin::CVantrelPlugin() {
  window_ = std::make_unique<HiddenWindow>(static_cast<HiddenWindow::Handler*>(this));
  if (window_->Handle() != nullptr) {
    SetTimer(window_->Handle(), kRefreshTimer, kRefreshMs, nullptr);
    SetTimer(window_->Handle(), kTitleTimer, kTitleMs, nullptr);
  }
  fetcher_ = std::make_unique<QuoteFetcher>();
  symbols_.emplace(currencies_, *fetcher_);
  link_ = std::make_shared<PluginLink>(&*symbols_, fetcher_.get());
  symbols_->SetText(u"");
}

HRESULT CVantrelPlugin::FinalConstruct() {
  if (window_->Handle() == nullptr || currencies_.get() == nullptr) return E_FAIL;
  return S_OK;
}

void CVantrelPlugin::FinalRelease() {
  // Rows the host still holds must find nothing of this object from here on.
  link_->Cut();
  symbols_.reset();
  fetcher_.reset();  // stops and joins the worker, then clears the list
  if (window_->Handle() != nullptr) {
    KillTimer(window_->Handle(), kRefreshTimer);
    KillTimer(window_->Handle(), kTitleTimer);
  }
  window_->Destroy();
  // comkit releases the panel service next; the destructor frees the rest.
}

// The members go in reverse order of declaration: the symbol string, then the site.
CVantrelPlugin::~CVantrelPlugin() = default;

STDMETHODIMP CVantrelPlugin::get_Currencies(BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = UniqueBstr(symbols_->Text()).release();
  return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CVantrelPlugin::put_Currencies(BSTR value) {
  // A null text counts as the empty string.
  if (!symbols_->Replace(BstrView(value))) return E_OUTOFMEMORY;
  RefreshItems();
  return S_OK;
}

STDMETHODIMP CVantrelPlugin::SetSite(IUnknown* site) {
  site_ = ComPtr<IUnknown>(site);
  return S_OK;
}

STDMETHODIMP CVantrelPlugin::GetSite(REFIID iid, void** site) {
  if (site == nullptr) return E_POINTER;
  *site = nullptr;
  if (!site_) return E_FAIL;
  return site_->QueryInterface(iid, site);
}

STDMETHODIMP CVantrelPlugin::NotifyCommand(long command) {
  constexpr long kHostHandles = 1;
  return command == kHostHandles ? E_NOTIMPL : S_OK;
}

STDMETHODIMP CVantrelPlugin::NotifyDisplayState(long state) {
  titleIndex_ = 0;
  if (state == sb::kStateExpanded || state == sb::kStateTitleOnly) UpdateTitle();
  return S_OK;
}

BOOL CVantrelPlugin::OnHiddenWindowMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT& result) {
  result = 0;
  if (message == kSetUpMessage) {
    symbols_->LoadWatchList();
    SetUpPanel();
    return TRUE;
  }
  if (message == WM_TIMER) {
    if (wParam == kRefreshTimer) RefreshItems();
    if (wParam == kTitleTimer) DisplayStateTick();
    return TRUE;
  }
  return FALSE;
}

}  // namespace vantrel::panel
