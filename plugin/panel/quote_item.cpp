// A row's making: the host's item object, the entry it shows and the lines it carries.
#include "plugin/panel/quote_item.h"

#include "platform/base/systime.h"
#include "plugin/panel/put_text.h"
#include "plugin/panel/symbol_list.h"
#include "plugin/quotes/quote_fetcher.h"

namespace vantrel::panel {

// The link is tested before the list is reached through it. An entry taken at generation 4 is no
// longer returned once a clear has moved the list to 5, so the stale pointer is never followed.
QuoteEntry* QuoteItem::LiveEntry() const {
  if (entry_ == nullptr || !link_ || !link_->Alive() || link_->Symbols()->Generation() != generation_) return nullptr;
  return entry_;
}

// Goes through the link unchecked: call it only after LiveEntry or Alive has succeeded.
QuoteValues QuoteItem::Snapshot(const QuoteEntry& entry) const { return link_->Fetcher()->List().Snapshot(entry); }

HRESULT QuoteItem::Populate(std::u16string_view symbol, ULONGLONG now, sb::IPanelItemHandle** handle) {
  *handle = nullptr;
  ComPtr<sb::IPanelItem> item;
  // This query reaches the aggregated host item, which is made on first demand, so a failure to
  // create it shows up here.
  if (FAILED(QueryInterface(sb::IID_IPanelItem, item.put_void()))) return S_FALSE;
  if (!link_ || !link_->Alive()) return S_FALSE;

  QuoteFetcher& fetcher = *link_->Fetcher();
  QuoteEntry* entry = nullptr;
  if (fetcher.List().FindVisible(symbol, entry) == -1) return S_FALSE;
  // Entry and generation are stored together, as LiveEntry relies on them matching.
  entry_ = entry;
  generation_ = link_->Symbols()->Generation();

  const QuoteValues values = Snapshot(*entry);
  const bool connected = fetcher.IsConnected();

  // The host decides what it shows; a line it refuses leaves the others standing.
  PutText(*item, &sb::IPanelItem::PutTitleLine, TitleLine(symbol, entry->symbol, values, connected));
  PutText(*item, &sb::IPanelItem::PutLongName, values.name);
  PutText(*item, &sb::IPanelItem::PutOrigin, QuoteSiteAuthority());
  item->PutTime(FileTimeToOleDate(now));
  PutText(*item, &sb::IPanelItem::PutValueLine, ValueLine(values));
  item->PutStyle(kItemStyle);
  item->PutMode(kItemMode);

  // The handle carries a reference that passes to the caller.
  const HRESULT hr = item->QueryInterface(sb::IID_IPanelItemHandle, reinterpret_cast<void**>(handle));
  return SUCCEEDED(hr) ? S_OK : S_FALSE;
}

}  // namespace vantrel::panel
