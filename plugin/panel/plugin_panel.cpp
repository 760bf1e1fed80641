// The panel's sequences: setting up the panel, rebuilding its rows and rotating its title.
#include <string>

#include "platform/base/systime.h"
#include "platform/com/bstr.h"
#include "plugin/panel/panel_icons.h"
#include "plugin/panel/quote_item.h"
#include "plugin/panel/quote_text.h"
#include "plugin/panel/resource_text.h"
#include "plugin/panel/vantrel_plugin.h"
#include "plugin/quotes/quote_fetcher.h"
#include "plugin/res/resource_ids.h"

namespace vantrel::panel {

// Empty when there is no panel service or it does not offer the interface, so callers test the
// result before using it.
ComPtr<sb::IPanel> CVantrelPlugin::Panel() {
  ComPtr<sb::IPanel> panel;
  if (panelService_) panelService_.Get()->QueryInterface(sb::IID_IPanel, panel.put_void());
  return panel;
}

// The panel starts with options 0 and gets its insert options only once the icons and title are in
// place; rows come last. If the icons fail, the function returns early, with no title or rows put.
HRESULT CVantrelPlugin::SetUpPanel() {
  const ComPtr<sb::IPanel> panel = Panel();
  if (!panel) return E_FAIL;
  panel->PutOptions(0, 0);
  {
    // A missing about text goes to the host as a null string.
    const std::u16string about = AboutText();
    UniqueBstr text = HasResourceText(IDS_ABOUT) ? UniqueBstr(about) : UniqueBstr();
    panel->PutAbout(text.get());
  }
  if (FAILED(PutPanelIcons(*panel))) return E_FAIL;
  UpdateTitle();
  panel->PutOptions(0, kInsertOptions);
  RefreshItems();
  return S_OK;
}

void CVantrelPlugin::RefreshItems() {
  const ComPtr<sb::IPanel> panel = Panel();
  if (!panel) return;
  panel->ClearItems();
  // Read once, so the rows of one refresh share a time stamp.
  const ULONGLONG now = SystemTimeNow();
  for (const auto& symbol : symbols_->Symbols()) {
    auto item = comkit::MakeObject<QuoteItem>(link_);
    if (!item) continue;
    ComPtr<sb::IPanelItemHandle> handle;
    // Populate reports a dropped row as S_FALSE, which is a success code; testing with FAILED
    // would let a null handle through to InsertItem.
    if (item->Populate(symbol, now, handle.put()) != S_OK) continue;
    panel->InsertItem(handle.Get(), kInsertOptions);
  }
}

long CVantrelPlugin::DisplayState() {
  // The answer when there is no site to ask.
  long state = sb::kStateExpanded;
  ComPtr<sb::IPanelSite> site;
  if (site_ && SUCCEEDED(site_->QueryInterface(sb::IID_IPanelSite, site.put_void())) && site)
    site->QueryDisplayState(&state);
  return state;
}

void CVantrelPlugin::UpdateTitle() {
  const long state = DisplayState();
  std::u16string title = LoadResourceText(IDS_PANEL_TITLE);
  if (state == sb::kStateTitleOnly) {
    const auto symbols = symbols_->Symbols();
    // An empty list keeps the panel's own title; a list that shrank under the index starts over.
    if (!symbols.empty()) {
      if (titleIndex_ < 0 || static_cast<std::size_t>(titleIndex_) >= symbols.size()) titleIndex_ = 0;
      const std::u16string& symbol = symbols[static_cast<std::size_t>(titleIndex_)];
      // Each call in the title-only state shows one symbol and moves on, whoever makes the call.
      // With three symbols, index 2 shows the third and (2 + 1) % 3 gives 0 for the next. Should
      // the list shrink to two while the index is 2, the check above restarts at 0.
      titleIndex_ = static_cast<int>((static_cast<std::size_t>(titleIndex_) + 1) % symbols.size());
      const double price = fetcher_->List().GetPrice(symbol);
      const double change = fetcher_->List().GetChange(symbol);
      title = RotatingTitle(symbol, price, change, fetcher_->IsConnected());
    }
  } else {
    // Leaving the title-only state resets the rotation, so the next one begins with the first
    // symbol.
    titleIndex_ = 0;
  }
  const ComPtr<sb::IPanel> panel = Panel();
  if (!panel) return;
  UniqueBstr text(title);
  panel->PutTitle(text.get());
}

void CVantrelPlugin::DisplayStateTick() {
  const long state = DisplayState();
  // In the floating state this puts the plain panel title and resets the rotation; in other states
  // the tick leaves the title alone.
  if (state == sb::kStateTitleOnly || state == sb::kStateFloating) UpdateTitle();
}

}  // namespace vantrel::panel
