// What a row knows of the plug-in object that made it.
//
// The host may keep a row after the plug-in object is gone, or after the watch list it points
// into was cleared; both happen outside the plug-in's control. Rows therefore reach the plug-in
// only through this link, which the plug-in object cuts when it is destroyed, and compare the
// symbol list's generation, which moves on at every clear of the watch list. A row whose plug-in
// is gone, or whose entry belongs to an older generation, answers as a row without an entry.
// Everything here runs on the plug-in object's thread.
#pragma once

#include <memory>

namespace vantrel {
class QuoteFetcher;
}

namespace vantrel::panel {

class SymbolList;

class PluginLink {
 public:
  PluginLink(SymbolList* symbols, QuoteFetcher* fetcher) : symbols_(symbols), fetcher_(fetcher) {}

  bool Alive() const { return symbols_ != nullptr; }
  // The plug-in object's symbol list, through which a row removes its symbol.
  SymbolList* Symbols() const { return symbols_; }
  QuoteFetcher* Fetcher() const { return fetcher_; }

  // Called by the plug-in object before its fetcher and its list go.
  void Cut() {
    symbols_ = nullptr;
    fetcher_ = nullptr;
  }

 private:
  SymbolList* symbols_;
  QuoteFetcher* fetcher_;
};

using SharedPluginLink = std::shared_ptr<PluginLink>;

}  // namespace vantrel::panel
