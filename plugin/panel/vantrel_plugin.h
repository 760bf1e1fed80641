// CVantrelPlugin: the display plug-in object the sidebar host creates.
//
// Owns the symbol list (Currencies), the quote fetcher with its watch list, a hidden window with
// the two timers, and the host's panel service, which it aggregates on first demand and through
// which it sets the panel's title, about text, icons and rows. Apartment-threaded: every call,
// message and timer runs on the thread that made it; the fetcher's worker is the only other
// thread and meets this object only in the watch list.
#pragma once

#include <memory>
#include <optional>

#include "host/contract/sidebar_contract.h"
#include "platform/comkit/comkit.h"
#include "platform/comkit/dispatch_impl.h"
#include "plugin/panel/hidden_window.h"
#include "plugin/panel/ole_interfaces.h"
#include "plugin/panel/plugin_link.h"
#include "plugin/panel/symbol_list.h"
#include "vantrel_lib.h"

namespace vantrel {
class QuoteFetcher;
}

namespace vantrel::panel {

namespace sb = vantrel::sidebar;

constexpr UINT kSetUpMessage = WM_APP + 1;
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 15000;
constexpr UINT_PTR kTitleTimer = 2;
constexpr UINT kTitleMs = 5000;
constexpr long kInsertOptions = 9;

class CVantrelPlugin : public comkit::ObjectRoot,
                       public comkit::DispatchImpl<IVantrelPlugin, &IID_IVantrelPlugin, &LIBID_VantrelLib, 1, 0>,
                       public IObjectWithSite,
                       public sb::IPanelNotify,
                       public IPersistStreamInit,
                       public ISpecifyPropertyPages,
                       public IContextMenu,
                       private HiddenWindow::Handler {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CVantrelPlugin>()
        .Entry<IVantrelPlugin>(IID_IVantrelPlugin)
        .Entry<IDispatch, IVantrelPlugin>(IID_IDispatch)
        .Entry<IObjectWithSite>(IID_IObjectWithSite)
        .Entry<sb::IPanelNotify>(sb::IID_IPanelNotify)
        .Entry<IPersistStreamInit>()
        .Entry<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages)
        .Entry<IPersist, IPersistStreamInit>()
        .Entry<IContextMenu>(IID_IContextMenu)
        .AggregateBlind(&CVantrelPlugin::panelService_);
  }
  static constexpr auto Properties() {
    return comkit::PropertyMap<CVantrelPlugin>()
        .Property(u"invert", DISPID_UNKNOWN, VT_BOOL, &CVantrelPlugin::invert_)
        .Property(u"currencies", 1, VT_BSTR, &CVantrelPlugin::currencies_)
        .Page(CLSID_VantrelPropertyPage);
  }

  CVantrelPlugin();
  ~CVantrelPlugin();
  // Fails when the hidden window cannot be made: without it the panel would never be set up.
  HRESULT FinalConstruct();
  void FinalRelease();

  // For tests and tools: the hidden window that carries the timers and the set-up message.
  HWND HiddenWindowHandle() const { return window_ ? window_->Handle() : nullptr; }
  QuoteFetcher& Fetcher() { return *fetcher_; }

  // IVantrelPlugin
  STDMETHODIMP get_Currencies(BSTR* value) override;
  STDMETHODIMP put_Currencies(BSTR value) override;

  // IObjectWithSite
  STDMETHODIMP SetSite(IUnknown* site) override;
  STDMETHODIMP GetSite(REFIID iid, void** site) override;

  // IPanelNotify
  STDMETHODIMP NotifyCommand(long command) override;
  STDMETHODIMP NotifyDisplayState(long state) override;

  // IPersistStreamInit and IPersist
  STDMETHODIMP GetClassID(CLSID* clsid) override;
  STDMETHODIMP IsDirty() override;
  STDMETHODIMP Load(LPSTREAM stream) override;
  STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
  STDMETHODIMP InitNew() override;

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // IContextMenu
  STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) override;
  STDMETHODIMP InvokeCommand(LPCMINVOKECOMMANDINFO info) override;
  STDMETHODIMP GetCommandString(UINT_PTR command, UINT type, UINT* reserved, LPSTR name, UINT max) override;

 private:
  BOOL OnHiddenWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // The panel's sequences (plugin_panel.cpp).
  HRESULT SetUpPanel();
  void RefreshItems();
  void UpdateTitle();
  void DisplayStateTick();
  long DisplayState();
  ComPtr<sb::IPanel> Panel();

  // Reading a settings stream after its damage checks (plugin_persist.cpp).
  HRESULT ReadSettings(IStream* stream);

  ComPtr<IUnknown> site_;
  UniqueBstr currencies_;  // the symbol string; never null while the object lives
  VARIANT_BOOL invert_ = VARIANT_FALSE;
  BOOL dirty_ = FALSE;  // before the first InitNew or Load: clean
  std::unique_ptr<QuoteFetcher> fetcher_;
  // The one way the symbol string and the watch list change; made with the fetcher.
  std::optional<SymbolList> symbols_;
  std::unique_ptr<HiddenWindow> window_;
  comkit::InnerObject panelService_{sb::CLSID_PanelService};
  int titleIndex_ = 0;
  SharedPluginLink link_;
};

}  // namespace vantrel::panel
