// The user's symbol list: the Currencies string and the watch-list entries made from it.
//
// The string is what the host stores and the options page edits; the watch list is what the
// worker downloads and the rows show. Every change to either goes through here, so the two move
// together and in the order the worker needs: the list is refilled only while the worker is
// stopped, each symbol is marked for the next pass right after it is listed, and the worker is
// woken once at the end. The string itself is the plug-in object's persisted property (its
// property map loads and saves that member in place), so this type works on it by reference.
// Everything here runs on the plug-in object's thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/bstr.h"

namespace vantrel {
class QuoteFetcher;
}

namespace vantrel::panel {

class SymbolList {
 public:
  SymbolList(UniqueBstr& text, QuoteFetcher& fetcher) : text_(text), fetcher_(fetcher) {}
  SymbolList(const SymbolList&) = delete;
  SymbolList& operator=(const SymbolList&) = delete;

  std::u16string_view Text() const { return text_.view(); }
  // The symbols of the string in order, as SplitSymbols gives them (duplicates included).
  std::vector<std::u16string> Symbols() const;
  // Replaces the string alone; the watch list follows at the next LoadWatchList. False, and the
  // old string kept, when memory runs out.
  bool SetText(std::u16string_view text);

  // Adds every symbol of the string to the watch list, which is not cleared first, for an
  // immediate pass.
  void LoadWatchList();
  // Sets the string, then rebuilds the watch list from it with the worker stopped and starts the
  // worker again for an immediate pass. False, and nothing changed, when memory runs out.
  bool Replace(std::u16string_view text);
  // Hides the symbol's entry and rebuilds the string from the entries still visible, with the
  // worker stopped; what remains is fetched again at the next pass.
  void Remove(std::u16string_view symbol);

  // Moves on at every clear of the watch list, so that a row can tell an entry of an earlier
  // list (which is gone) from one of this list.
  unsigned Generation() const { return generation_; }

 private:
  // MarkForRefresh for each symbol, after Add when `add`; Wake when there was one.
  void MarkForNextPass(const std::vector<std::u16string>& symbols, bool add);

  UniqueBstr& text_;  // never null once the plug-in object is made
  QuoteFetcher& fetcher_;
  unsigned generation_ = 0;
};

}  // namespace vantrel::panel
