// What a row does when the user acts on it: open its quote page, report an action, remove its
// symbol from the watch list. Its details view is in details_view.cpp.
#include <string>

#include "platform/com/bstr.h"
#include "platform/shell/shell.h"
#include "platform/user/message_box.h"
#include "platform/user/window.h"
#include "plugin/panel/quote_item.h"
#include "plugin/panel/symbol_list.h"
#include "plugin/quotes/quote_entry.h"

namespace vantrel::panel {

STDMETHODIMP QuoteItem::OpenItem() {
  QuoteEntry* entry = LiveEntry();
  if (entry == nullptr) return E_NOTIMPL;
  const std::u16string url = QuotePageUrl(entry->symbol);
  // Without a browser there is nothing to tell the user that the host would not show better.
  ShellExecuteW(nullptr, u"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return S_OK;
}

STDMETHODIMP QuoteItem::ItemAction(long action) {
  if (action & sidebar::kItemActionNotInteresting) {
    ComPtr<sb::IPanelItem> item;
    std::u16string text = u"Not interesting: ";
    if (SUCCEEDED(QueryInterface(sb::IID_IPanelItem, item.put_void()))) {
      UniqueBstr title;
      if (SUCCEEDED(item->GetTitleLine(title.put()))) text += title.view();
    }
    MessageBoxW(nullptr, text.c_str(), u"", MB_OK);
  }
  if (action & sidebar::kItemActionOpen) {
    ComPtr<sb::IPanelItemHandler> self;
    if (SUCCEEDED(QueryInterface(sb::IID_IPanelItemHandler, self.put_void()))) self->OpenItem();
  }
  return E_NOTIMPL;
}

STDMETHODIMP QuoteItem::RemoveItem(long /*reason*/) {
  QuoteEntry* entry = LiveEntry();
  if (entry == nullptr) return E_NOTIMPL;
  // The entry stays listed, marked removed, so its symbol outlives the call. The rows are rebuilt
  // at the next refresh, without this one.
  link_->Symbols()->Remove(entry->symbol);
  return E_NOTIMPL;
}

}  // namespace vantrel::panel
