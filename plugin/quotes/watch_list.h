// The ordered list of watched symbols and the one lock that guards their values.
//
// The user-interface thread adds, marks and reads entries; the fetcher's worker walks the list at
// the same time. Entries are linked in insertion order through atomic links and are never freed
// before Clear, so a walker stays valid while Add appends behind it, and an entry reference keeps
// its identity from Add until Clear.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/sync.h"
#include "plugin/quotes/quote_entry.h"

namespace vantrel {

class WatchList {
  struct Node {
    explicit Node(std::u16string_view symbol) : entry(symbol) {}
    QuoteEntry entry;
    std::atomic<Node*> next{nullptr};
  };

 public:
  WatchList();
  ~WatchList();
  WatchList(const WatchList&) = delete;
  WatchList& operator=(const WatchList&) = delete;

  // Appends an entry unless one with exactly this symbol (case-sensitive) is already listed.
  void Add(std::u16string_view symbol);
  // The lookups below act on the first entry whose symbol matches case-insensitively.
  void MarkForRefresh(std::u16string_view symbol);
  double GetPrice(std::u16string_view symbol);
  double GetChange(std::u16string_view symbol);
  // The first matching entry that is not removed: 0 and the entry, or -1.
  int FindVisible(std::u16string_view symbol, QuoteEntry*& entry);
  void MarkRemoved(std::u16string_view symbol);
  // Copies the entry's name into `name`; leaves it untouched when nothing matches. Returns 0.
  int GetName(std::u16string_view symbol, std::u16string& name);
  // The values of the entry's latest parse, copied in one hold of the lock; `entry` is one of
  // this list's.
  QuoteValues Snapshot(const QuoteEntry& entry);
  // The visible symbols in list order, joined with ",".
  void JoinVisibleSymbols(std::u16string& symbols);
  // Destroys every entry. Only while no other thread walks the list.
  void Clear();

  // Guards every entry's values, naMask, name, refreshDue and removed flag. The fetcher's worker
  // and its parser hold it to write; readers on the user-interface thread use Snapshot.
  CRITICAL_SECTION& Lock() { return lock_; }

  // Forward walk in insertion order; safe while Add runs on another thread.
  class Iterator {
   public:
    explicit Iterator(Node* node) : node_(node) {}
    QuoteEntry& operator*() const { return node_->entry; }
    QuoteEntry* operator->() const { return &node_->entry; }
    Iterator& operator++() {
      node_ = node_->next.load(std::memory_order_acquire);
      return *this;
    }
    bool operator==(const Iterator& other) const { return node_ == other.node_; }

   private:
    Node* node_;
  };
  Iterator begin() const { return Iterator(head_.load(std::memory_order_acquire)); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  QuoteEntry* FindFirst(std::u16string_view symbol) const;

  CRITICAL_SECTION lock_;
  std::atomic<Node*> head_{nullptr};
  Node* tail_ = nullptr;                      // only Add and Clear touch it
  std::vector<std::unique_ptr<Node>> nodes_;  // owns the entries, in list order
};

}  // namespace vantrel
