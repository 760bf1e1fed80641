// A class's interface table: which IIDs QueryInterface answers, and with what.
//
// The class returns it from a constexpr static member function, so the table may name the
// class's members wherever they are declared:
//   static constexpr auto Interfaces() {
//     return comkit::InterfaceTable<CPlugin>()
//         .Entry<IVantrelPlugin>(IID_IVantrelPlugin)           // the first entry is the identity
//         .Entry<IDispatch, IVantrelPlugin>(IID_IDispatch)      // IDispatch through that vtable
//         .Entry<IPersistStreamInit>()                          // IID from VANTREL_DECLARE_IID
//         .AggregateBlind(&CPlugin::panelService_);             // every other IID
//   }
// Entries are tried in table order and the first that answers wins. IID_IUnknown never reaches
// the table: it always answers the identity, the first entry's pointer. An aggregate entry that
// its inner object does not answer lets the search go on to the next entry.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "platform/comkit/inner_object.h"
#include "platform/com/interface_id.h"

namespace vantrel::comkit {

template <class T>
struct InterfaceEntry {
  enum class Kind : unsigned char { kInterface, kAggregate, kAggregateBlind };

  Kind kind;
  IID iid;                      // kInterface, kAggregate
  IUnknown* (*cast)(T*);        // kInterface: the interface pointer handed out
  InnerObject T::* inner;       // kAggregate, kAggregateBlind
};

template <class T, std::size_t N = 0>
class InterfaceTable {
 public:
  using Entry_ = InterfaceEntry<T>;
  using Kind = typename Entry_::Kind;

  constexpr InterfaceTable() = default;

  // Interface I of the class, reached through its base Via when I is inherited more than once
  // (IDispatch through the dual interface that carries it).
  template <class I, class Via = I>
  constexpr InterfaceTable<T, N + 1> Entry(const IID& iid) const {
    static_assert(std::is_base_of_v<IUnknown, I>, "an interface table entry must be a COM interface");
    static_assert(std::is_base_of_v<I, Via>, "Via must derive from the interface");
    return Append({Kind::kInterface, iid, &CastTo<I, Via>, nullptr});
  }
  template <HasDeclaredIid I, class Via = I>
  constexpr InterfaceTable<T, N + 1> Entry() const {
    return Entry<I, Via>(IidOf<I>());
  }

  // One IID passed to an inner object (created on first demand when it has a CLSID).
  constexpr InterfaceTable<T, N + 1> Aggregate(const IID& iid, InnerObject T::* inner) const {
    return Append({Kind::kAggregate, iid, nullptr, inner});
  }
  // Every IID that reaches this entry passed to an inner object.
  constexpr InterfaceTable<T, N + 1> AggregateBlind(InnerObject T::* inner) const {
    return Append({Kind::kAggregateBlind, IID_NULL, nullptr, inner});
  }

  static constexpr std::size_t size() { return N; }
  constexpr const Entry_& operator[](std::size_t i) const { return entries_[i]; }
  constexpr const Entry_* begin() const { return entries_.data(); }
  constexpr const Entry_* end() const { return entries_.data() + N; }

 private:
  template <class, std::size_t>
  friend class InterfaceTable;

  // COM interfaces inherit in one chain from IUnknown, so an I* and its IUnknown* are the same
  // address: the pointer serves both as the answer and as the identity.
  template <class I, class Via>
  static IUnknown* CastTo(T* object) {
    return static_cast<I*>(static_cast<Via*>(object));
  }

  constexpr InterfaceTable<T, N + 1> Append(const Entry_& entry) const {
    InterfaceTable<T, N + 1> longer;
    for (std::size_t i = 0; i < N; ++i) longer.entries_[i] = entries_[i];
    longer.entries_[N] = entry;
    return longer;
  }

  std::array<Entry_, N> entries_{};
};

}  // namespace vantrel::comkit
