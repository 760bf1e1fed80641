/*
 * Keeps the entries in a linked list for walking, while a vector owns the nodes. Lookups through
 * FindFirst walk without the lock and take it only to touch the entry's values; FindVisible and
 * JoinVisibleSymbols hold it for the whole walk because they read the removed flag. Removal just
 * sets that flag, and the node stays linked until Clear.
 */
#include "plugin/quotes/watch_list.h"

#include "platform/base/wstring.h"

namespace vantrel {

WatchList::WatchList() { InitializeCriticalSection(&lock_); }

WatchList::~WatchList() {
  // Clear takes the lock, so it must run before the lock is deleted.
  Clear();
  DeleteCriticalSection(&lock_);
}

// Removed entries match too. With "abc" and "ABC" both listed, the one added first is returned.
QuoteEntry* WatchList::FindFirst(std::u16string_view symbol) const {
  // Symbols never change after Add, so the comparison needs no lock.
  for (QuoteEntry& entry : *this) {
    if (EqualsIgnoreCase(entry.symbol, symbol)) return &entry;
  }
  return nullptr;
}

void WatchList::Add(std::u16string_view symbol) {
  for (const QuoteEntry& entry : *this) {
    if (entry.symbol == symbol) return;
  }
  auto node = std::make_unique<Node>(symbol);
  Node* raw = node.get();
  CriticalSectionLock hold(lock_);
  // The vector takes ownership before the node is linked, so a failed push_back leaves no link to
  // a freed node.
  nodes_.push_back(std::move(node));
  // Publishing the fully built node with release order lets a walker on another thread see it
  // complete or not at all.
  if (tail_ == nullptr) {
    head_.store(raw, std::memory_order_release);
  } else {
    tail_->next.store(raw, std::memory_order_release);
  }
  tail_ = raw;
}

void WatchList::MarkForRefresh(std::u16string_view symbol) {
  QuoteEntry* entry = FindFirst(symbol);
  if (entry == nullptr) return;
  CriticalSectionLock hold(lock_);
  entry->refreshDue = kRefreshAtNextPass;
}

double WatchList::GetPrice(std::u16string_view symbol) {
  QuoteEntry* entry = FindFirst(symbol);
  // An unlisted symbol reads the same as a stored price of zero.
  if (entry == nullptr) return 0.0;
  CriticalSectionLock hold(lock_);
  return entry->price;
}

double WatchList::GetChange(std::u16string_view symbol) {
  QuoteEntry* entry = FindFirst(symbol);
  if (entry == nullptr) return 0.0;
  CriticalSectionLock hold(lock_);
  return entry->change;
}

int WatchList::FindVisible(std::u16string_view symbol, QuoteEntry*& found) {
  CriticalSectionLock hold(lock_);
  for (QuoteEntry& entry : *this) {
    if (!entry.removed && EqualsIgnoreCase(entry.symbol, symbol)) {
      found = &entry;
      return 0;
    }
  }
  return -1;
}

void WatchList::MarkRemoved(std::u16string_view symbol) {
  QuoteEntry* entry = FindFirst(symbol);
  if (entry == nullptr) return;
  CriticalSectionLock hold(lock_);
  entry->removed = true;
}

int WatchList::GetName(std::u16string_view symbol, std::u16string& name) {
  QuoteEntry* entry = FindFirst(symbol);
  if (entry == nullptr) return 0;
  CriticalSectionLock hold(lock_);
  name = entry->name;
  return 0;
}

QuoteValues WatchList::Snapshot(const QuoteEntry& entry) {
  CriticalSectionLock hold(lock_);
  return entry;  // the values part, copied while the lock is held
}

void WatchList::JoinVisibleSymbols(std::u16string& symbols) {
  symbols.clear();
  CriticalSectionLock hold(lock_);
  for (const QuoteEntry& entry : *this) {
    if (entry.removed) continue;
    symbols += entry.symbol;
    symbols += u',';
  }
  // Drops the last separator: "A,B," becomes "A,B".
  if (!symbols.empty()) symbols.pop_back();
}

void WatchList::Clear() {
  CriticalSectionLock hold(lock_);
  // Both ends are reset before the nodes are freed, so the next Add starts again at the head.
  head_.store(nullptr, std::memory_order_release);
  tail_ = nullptr;
  nodes_.clear();
}

}  // namespace vantrel
