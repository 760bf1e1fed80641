// PanelService: the panel a display plug-in aggregates. It keeps what the plug-in puts there
// (title, options, icons, about text, rows in insertion order) and tells the sidebar's observer
// after each change, so the front end redraws from it.
#pragma once

#include <vector>

#include "host/no_type_info.h"
#include "host/panel_host.h"
#include "platform/com/bstr.h"
#include "platform/comkit/comkit.h"

namespace vantrel::sidebar {

class CPanelService : public comkit::ObjectRoot, public NoTypeInfo<IPanel>, public IPanelHost {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CPanelService>().Entry<IPanel>().Entry<IPanelHost>();
  }

  // IPanel
  STDMETHODIMP PutTitle(BSTR title) override;
  STDMETHODIMP PutOptions(long mask, long options) override;
  STDMETHODIMP PutIcons(IPicture* small, IPicture* large) override;
  STDMETHODIMP PutAbout(BSTR about) override;
  STDMETHODIMP InsertItem(IPanelItemHandle* item, long flags) override;
  STDMETHODIMP GetItemCount(long* count) override;
  STDMETHODIMP ClearItems() override;

  // IPanelHost
  STDMETHODIMP SetObserver(IPanelObserver* observer) override;
  STDMETHODIMP GetTitle(BSTR* title) override;
  STDMETHODIMP GetAbout(BSTR* about) override;
  STDMETHODIMP GetOptions(long* mask, long* options) override;
  STDMETHODIMP GetIcons(IUnknown** small, IUnknown** large) override;
  STDMETHODIMP GetItem(long index, IPanelItemHandle** item, long* flags) override;
  STDMETHODIMP RemoveItemById(long id) override;

  void FinalRelease();

 private:
  struct Row {
    ComPtr<IPanelItemHandle> handle;
    long flags;
  };

  void Changed();

  UniqueBstr title_{std::u16string_view()};
  UniqueBstr about_{std::u16string_view()};
  long optionsMask_ = 0;
  long options_ = 0;
  ComPtr<IUnknown> smallIcon_;
  ComPtr<IUnknown> largeIcon_;
  std::vector<Row> rows_;
  ComPtr<IPanelObserver> observer_;
};

}  // namespace vantrel::sidebar
