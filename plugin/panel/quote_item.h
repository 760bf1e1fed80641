// One row of the panel: a watched symbol with its price and change.
//
// Aggregates the host's item object (made on first demand), which serves the row's lines to the
// host; the row itself answers the host's call-backs: drawing, opening the quote page, the
// details view (the details control made and filled), user actions and removing the symbol.
// Every live row holds a lock on the library (comkit's object root).
#pragma once

#include <string_view>

#include "host/contract/sidebar_contract.h"
#include "platform/comkit/comkit.h"
#include "plugin/panel/plugin_link.h"
#include "plugin/panel/quote_text.h"
#include "tessaly_lib.h"

namespace vantrel::panel {

namespace sb = vantrel::sidebar;

// The details control's ProgID; it and ITessalyCtrl are the only things that cross to the other
// library.
inline constexpr const char16_t* kDetailsControlProgId = u"Tessaly.TessalyCtrl.1";

// Passed unchanged to the host; their meaning is the host's.
constexpr long kItemStyle = 8;
constexpr long kItemMode = 0;
constexpr long kDetailsViewFlags = 13;

class QuoteItem : public comkit::ObjectRoot, public sb::IPanelItemHandler {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<QuoteItem>()
        .Entry<sb::IPanelItemHandler>(sb::IID_IPanelItemHandler)
        .AggregateBlind(&QuoteItem::hostItem_);
  }

  explicit QuoteItem(SharedPluginLink link) : link_(std::move(link)) {}

  // Fills a new row for `symbol` and hands out its handle for InsertItem. S_FALSE, and no
  // handle, when the row is to be dropped: the host's item object cannot be made or the symbol
  // has no visible entry. `now` is the refresh's system time, every row's time stamp.
  HRESULT Populate(std::u16string_view symbol, ULONGLONG now, sb::IPanelItemHandle** handle);

  // IPanelItemHandler
  STDMETHODIMP DrawItem(long state, HDC dc, RECT* bounds) override;
  STDMETHODIMP MeasureItem(long, long*) override { return E_NOTIMPL; }
  STDMETHODIMP OpenItem() override;
  STDMETHODIMP ShowItemTip(long, long) override { return E_NOTIMPL; }
  STDMETHODIMP DropOnItem(IUnknown*) override { return E_NOTIMPL; }
  // The details control filled with one parse of the entry, handed over with the row's title
  // line. E_INVALIDARG without the host's item, E_POINTER for a null out parameter, E_NOTIMPL
  // for a row without a live entry, or the creation's failure; each before anything is written.
  STDMETHODIMP CreateDetailsView(BSTR* title, long* flags, IUnknown** control, long reserved) override;
  STDMETHODIMP ItemAction(long action) override;
  STDMETHODIMP RemoveItem(long reason) override;

 private:
  // The entry while the plug-in object and the list it points into still exist, else null.
  QuoteEntry* LiveEntry() const;
  // The entry's values as one parse left them.
  QuoteValues Snapshot(const QuoteEntry& entry) const;

  comkit::InnerObject hostItem_{sb::CLSID_PanelItem};
  QuoteEntry* entry_ = nullptr;
  unsigned generation_ = 0;  // the symbol list's generation when entry_ was set
  SharedPluginLink link_;
};

}  // namespace vantrel::panel
