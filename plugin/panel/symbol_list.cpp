#include "plugin/panel/symbol_list.h"

#include "plugin/quotes/quote_fetcher.h"
#include "plugin/quotes/split_symbols.h"

namespace vantrel::panel {

namespace {

std::vector<std::u16string> Split(std::u16string_view text) {
  std::vector<std::u16string> symbols;
  SplitSymbols(text, symbols);
  return symbols;
}

}  // namespace

std::vector<std::u16string> SymbolList::Symbols() const { return Split(Text()); }

bool SymbolList::SetText(std::u16string_view text) {
  UniqueBstr copy(text);
  if (!copy.get()) return false;
  text_ = std::move(copy);
  return true;
}

void SymbolList::MarkForNextPass(const std::vector<std::u16string>& symbols, bool add) {
  WatchList& list = fetcher_.List();
  for (const std::u16string& symbol : symbols) {
    if (add) list.Add(symbol);
    list.MarkForRefresh(symbol);
  }
  // While the worker is stopped there is no event, and Wake does nothing.
  if (!symbols.empty()) fetcher_.Wake();
}

void SymbolList::LoadWatchList() {
  fetcher_.RequestImmediatePass();
  MarkForNextPass(Symbols(), true);
}

bool SymbolList::Replace(std::u16string_view text) {
  if (!SetText(text)) return false;
  fetcher_.Stop();
  fetcher_.List().Clear();
  ++generation_;
  MarkForNextPass(Symbols(), true);
  fetcher_.RequestImmediatePass();
  fetcher_.Start();
  return true;
}

void SymbolList::Remove(std::u16string_view symbol) {
  fetcher_.Stop();
  WatchList& list = fetcher_.List();
  list.MarkRemoved(symbol);
  std::u16string visible;
  list.JoinVisibleSymbols(visible);
  // Out of memory the old string stays; the list, which the worker walks, has moved on anyway.
  SetText(visible);
  MarkForNextPass(Split(visible), false);
  fetcher_.Start();
}

}  // namespace vantrel::panel
