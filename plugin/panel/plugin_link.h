// What a row knows of the plug-in object that made it.
//
// The host may keep a row after the plug-in object is gone, or after the watch list it points
// into was cleared; both happen outside the plug-in's control. Rows therefore reach the plug-in
// only through this link, which the plug-in object cuts when it is destroyed and whose
// generation moves on at every Clear of the watch list. A row whose plug-in is gone, or whose
// entry belongs to an older generation, answers as a row without an entry.
// Everything here runs on the plug-in object's thread.
#pragma once

#include <memory>
#include <string_view>

namespace vantrel {
class QuoteFetcher;
}

namespace vantrel::panel {

class PluginLink {
 public:
  // The plug-in object's side: what a row may ask of it.
  class Owner {
   public:
    // Replaces the symbol string (the Currencies value), leaving the dirty flag alone.
    virtual void ReplaceSymbolString(std::u16string_view symbols) = 0;

   protected:
    ~Owner() = default;
  };

  PluginLink(Owner* owner, QuoteFetcher* fetcher) : owner_(owner), fetcher_(fetcher) {}

  bool Alive() const { return owner_ != nullptr; }
  Owner* OwnerObject() const { return owner_; }
  QuoteFetcher* Fetcher() const { return fetcher_; }
  unsigned Generation() const { return generation_; }

  // Called by the plug-in object right after it clears the watch list.
  void ListCleared() { ++generation_; }
  // Called by the plug-in object before its fetcher and its list go.
  void Cut() {
    owner_ = nullptr;
    fetcher_ = nullptr;
  }

 private:
  Owner* owner_;
  QuoteFetcher* fetcher_;
  unsigned generation_ = 0;
};

using SharedPluginLink = std::shared_ptr<PluginLink>;

}  // namespace vantrel::panel
