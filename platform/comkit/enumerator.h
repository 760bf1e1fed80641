// A COM enumerator over a snapshot: IEnumConnections, IEnumConnectionPoints and their kind.
//
// The snapshot is taken when the enumerator is made and shared by its clones, each with its own
// position, so sinks advised or unadvised afterwards do not disturb an enumeration in progress.
// Every item the snapshot holds keeps a reference; Next hands each out with a new one.
// Next fails with E_POINTER for a null array, or a null count when more than one is asked;
// it answers S_FALSE when fewer than asked were left, as Skip does. Clone: E_OUTOFMEMORY.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/comkit/com_object.h"
#include "platform/ole/connection_points.h"

namespace vantrel::comkit {

// What an item of each enumeration is, and how it is handed out.
struct ConnectionItems {
  using Item = CONNECTDATA;
  static Item Copy(const Item& item) {
    if (item.pUnk) item.pUnk->AddRef();
    return item;
  }
  static void Release(Item& item) {
    if (item.pUnk) item.pUnk->Release();
  }
};

struct ConnectionPointItems {
  using Item = IConnectionPoint*;
  static Item Copy(Item item) {
    if (item) item->AddRef();
    return item;
  }
  static void Release(Item item) {
    if (item) item->Release();
  }
};

template <class IEnum, class Items>
class Enumerator : public ObjectRoot, public IEnum {
 public:
  using Item = typename Items::Item;

  // Holds one reference to each item for as long as any clone lives.
  class Snapshot {
   public:
    // Reserved first, so that no reference is taken for an item that then finds no room.
    explicit Snapshot(const std::vector<Item>& items) {
      items_.reserve(items.size());
      for (const Item& item : items) items_.push_back(Items::Copy(item));
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    ~Snapshot() {
      for (Item& item : items_) Items::Release(item);
    }
    const std::vector<Item>& All() const { return items_; }

   private:
    std::vector<Item> items_;
  };

  explicit Enumerator(std::shared_ptr<const Snapshot> snapshot, std::size_t position = 0)
      : snapshot_(std::move(snapshot)), position_(position) {}

  static constexpr auto Interfaces() { return InterfaceTable<Enumerator>().template Entry<IEnum>(); }

  // A new enumerator at the start of these items; null when memory runs out.
  static ComPtr<IEnum> Make(const std::vector<Item>& items) noexcept {
    try {
      auto made = MakeObject<Enumerator>(std::shared_ptr<const Snapshot>(std::make_shared<Snapshot>(items)));
      return made ? ComPtr<IEnum>(static_cast<IEnum*>(made.Get())) : nullptr;
    } catch (...) {
      return nullptr;
    }
  }

  STDMETHODIMP Next(ULONG count, Item* items, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (items == nullptr || (fetched == nullptr && count > 1)) return E_POINTER;
    const auto& all = snapshot_->All();
    ULONG given = 0;
    for (; given < count && position_ < all.size(); ++given) items[given] = Items::Copy(all[position_++]);
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    const std::size_t left = snapshot_->All().size() - position_;
    position_ += std::min<std::size_t>(left, count);
    return count <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    position_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnum** clone) override {
    if (clone == nullptr) return E_POINTER;
    *clone = nullptr;
    auto made = MakeObject<Enumerator>(snapshot_, position_);
    if (!made) return E_OUTOFMEMORY;
    *clone = static_cast<IEnum*>(made.Detach());
    return S_OK;
  }

 private:
  std::shared_ptr<const Snapshot> snapshot_;
  std::size_t position_;
};

using ConnectionEnumerator = Enumerator<IEnumConnections, ConnectionItems>;
using ConnectionPointEnumerator = Enumerator<IEnumConnectionPoints, ConnectionPointItems>;

}  // namespace vantrel::comkit
