// A class's property map, and stream persistence from it.
//
// The class returns its map from a constexpr static member function; entries are stored in map
// order, page-only entries are not stored:
//   static constexpr auto Properties() {
//     return comkit::PropertyMap<CPlugin>()
//         .Property(u"invert", 1, VT_BOOL, &CPlugin::invert_)        // VARIANT_BOOL member
//         .Property(u"currencies", 2, VT_BSTR, &CPlugin::symbols_)   // BSTR or UniqueBstr member
//         .Page(CLSID_OptionsPage);
//   }
// and its IPersistStreamInit calls LoadProperties(*this, stream), SaveProperties(*this, stream)
// and PropertiesSize(*this). Members: VT_BOOL and VT_I2 in a SHORT (VARIANT_BOOL), VT_I4 in a
// LONG, VT_UI4 in a ULONG, VT_BSTR in a BSTR (owned by the object: Load frees the old string)
// or a UniqueBstr. A type that does not fit its member does not compile.
// Load reads every value before it changes anything, so a refused or short stream leaves the
// object as it was (property_stream.h says which streams are refused and with what).
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "platform/com/taskmem.h"
#include "platform/com/variant.h"
#include "platform/comkit/property_stream.h"

namespace vantrel::comkit {

template <class T>
struct PropertyEntry {
  const char16_t* name = nullptr;
  DISPID dispid = DISPID_UNKNOWN;
  VARTYPE vt = VT_EMPTY;
  StoredType stored = StoredType::kNone;  // kNone: a property page only
  SHORT T::* shortMember = nullptr;
  LONG T::* longMember = nullptr;
  ULONG T::* ulongMember = nullptr;
  BSTR T::* bstrMember = nullptr;
  UniqueBstr T::* uniqueBstrMember = nullptr;
  CLSID page = CLSID_NULL;
};

template <class T, std::size_t N = 0>
class PropertyMap {
 public:
  using Entry = PropertyEntry<T>;

  constexpr PropertyMap() = default;

  constexpr PropertyMap<T, N + 1> Property(const char16_t* name, DISPID dispid, VARTYPE vt, SHORT T::* member) const {
    Entry e = Named(name, dispid, vt);
    if (vt == VT_BOOL) {
      e.stored = StoredType::kBool;
    } else if (vt == VT_I2) {
      e.stored = StoredType::kI2;
    } else {
      Mismatch("a SHORT member holds VT_BOOL or VT_I2");
    }
    e.shortMember = member;
    return Append(e);
  }
  constexpr PropertyMap<T, N + 1> Property(const char16_t* name, DISPID dispid, VARTYPE vt, LONG T::* member) const {
    if (vt != VT_I4) Mismatch("a LONG member holds VT_I4");
    Entry e = Named(name, dispid, vt);
    e.stored = StoredType::kI4;
    e.longMember = member;
    return Append(e);
  }
  constexpr PropertyMap<T, N + 1> Property(const char16_t* name, DISPID dispid, VARTYPE vt, ULONG T::* member) const {
    if (vt != VT_UI4) Mismatch("a ULONG member holds VT_UI4");
    Entry e = Named(name, dispid, vt);
    e.stored = StoredType::kUI4;
    e.ulongMember = member;
    return Append(e);
  }
  constexpr PropertyMap<T, N + 1> Property(const char16_t* name, DISPID dispid, VARTYPE vt, BSTR T::* member) const {
    if (vt != VT_BSTR) Mismatch("a BSTR member holds VT_BSTR");
    Entry e = Named(name, dispid, vt);
    e.stored = StoredType::kBstr;
    e.bstrMember = member;
    return Append(e);
  }
  constexpr PropertyMap<T, N + 1> Property(const char16_t* name, DISPID dispid, VARTYPE vt,
                                           UniqueBstr T::* member) const {
    if (vt != VT_BSTR) Mismatch("a UniqueBstr member holds VT_BSTR");
    Entry e = Named(name, dispid, vt);
    e.stored = StoredType::kBstr;
    e.uniqueBstrMember = member;
    return Append(e);
  }
  // A property page the class names (ISpecifyPropertyPages); nothing is stored for it.
  constexpr PropertyMap<T, N + 1> Page(const CLSID& page) const {
    Entry e;
    e.page = page;
    return Append(e);
  }

  static constexpr std::size_t size() { return N; }
  constexpr const Entry& operator[](std::size_t i) const { return entries_[i]; }
  constexpr const Entry* begin() const { return entries_.data(); }
  constexpr const Entry* end() const { return entries_.data() + N; }

  static constexpr std::size_t StoredCount(const PropertyMap& map) {
    std::size_t n = 0;
    for (const Entry& e : map) n += e.stored != StoredType::kNone ? 1 : 0;
    return n;
  }

 private:
  template <class, std::size_t>
  friend class PropertyMap;

  static constexpr Entry Named(const char16_t* name, DISPID dispid, VARTYPE vt) {
    Entry e;
    e.name = name;
    e.dispid = dispid;
    e.vt = vt;
    return e;
  }
  // Evaluated while compiling the map, so a mismatch stops the build with this text.
  static void Mismatch(const char* /*why*/) {}

  constexpr PropertyMap<T, N + 1> Append(const Entry& entry) const {
    PropertyMap<T, N + 1> longer;
    for (std::size_t i = 0; i < N; ++i) longer.entries_[i] = entries_[i];
    longer.entries_[N] = entry;
    return longer;
  }

  std::array<Entry, N> entries_{};
};

namespace property_map_detail {

// IsEqualGUID compares bytes at run time; this one also works while compiling.
constexpr bool IsNullGuid(const GUID& g) {
  if (g.Data1 != 0 || g.Data2 != 0 || g.Data3 != 0) return false;
  for (BYTE b : g.Data4)
    if (b != 0) return false;
  return true;
}

template <class T>
inline constexpr auto kMap = T::Properties();

template <class T>
inline constexpr std::size_t kStored = decltype(kMap<T>)::StoredCount(kMap<T>);

template <class T>
constexpr std::array<StoredType, kStored<T>> StoredTypes() {
  std::array<StoredType, kStored<T>> types{};
  std::size_t i = 0;
  for (const auto& e : kMap<T>)
    if (e.stored != StoredType::kNone) types[i++] = e.stored;
  return types;
}

template <class T>
std::array<StoredValue, kStored<T>> Values(const T& object) {
  std::array<StoredValue, kStored<T>> values{};
  std::size_t i = 0;
  for (const auto& e : kMap<T>) {
    if (e.stored == StoredType::kNone) continue;
    StoredValue& v = values[i++];
    v.type = e.stored;
    if (e.shortMember) v.number = static_cast<WORD>(object.*e.shortMember);
    if (e.longMember) v.number = static_cast<DWORD>(object.*e.longMember);
    if (e.ulongMember) v.number = object.*e.ulongMember;
    if (e.bstrMember) v.text = object.*e.bstrMember;
    if (e.uniqueBstrMember) v.text = (object.*e.uniqueBstrMember).get();
  }
  return values;
}

template <class T>
void Commit(T& object, std::array<LoadedValue, kStored<T>>& loaded) {
  std::size_t i = 0;
  for (const auto& e : kMap<T>) {
    if (e.stored == StoredType::kNone) continue;
    LoadedValue& v = loaded[i++];
    if (e.shortMember) object.*e.shortMember = static_cast<SHORT>(static_cast<WORD>(v.number));
    if (e.longMember) object.*e.longMember = static_cast<LONG>(v.number);
    if (e.ulongMember) object.*e.ulongMember = v.number;
    if (e.bstrMember) {
      SysFreeString(object.*e.bstrMember);
      object.*e.bstrMember = v.text.release();
    }
    if (e.uniqueBstrMember) object.*e.uniqueBstrMember = std::move(v.text);
  }
}

}  // namespace property_map_detail

// Bytes SaveProperties would write now: the exact size GetSizeMax reports.
template <class T>
ULONGLONG PropertiesSize(const T& object) {
  const auto values = property_map_detail::Values(object);
  return StoredSize(values);
}

template <class T>
HRESULT SaveProperties(const T& object, IStream* stream) {
  const auto values = property_map_detail::Values(object);
  return WriteProperties(stream, values);
}

template <class T>
HRESULT LoadProperties(T& object, IStream* stream) {
  static constexpr auto kTypes = property_map_detail::StoredTypes<T>();
  std::array<LoadedValue, kTypes.size()> loaded;
  const HRESULT hr = ReadProperties(stream, kTypes, loaded);
  if (SUCCEEDED(hr)) property_map_detail::Commit(object, loaded);
  return hr;
}

// The property pages the map names, in map order (ISpecifyPropertyPages::GetPages).
template <class T>
constexpr auto PropertyPages() {
  constexpr std::size_t kCount = [] {
    std::size_t n = 0;
    for (const auto& e : property_map_detail::kMap<T>) n += property_map_detail::IsNullGuid(e.page) ? 0 : 1;
    return n;
  }();
  std::array<CLSID, kCount> pages{};
  std::size_t i = 0;
  for (const auto& e : property_map_detail::kMap<T>)
    if (!property_map_detail::IsNullGuid(e.page)) pages[i++] = e.page;
  return pages;
}

// The pages in task memory, as ISpecifyPropertyPages::GetPages hands them out (Counted is a CAUUID,
// whichever header declares it); a control without pages still gets a block to free.
template <class Counted, std::size_t N>
HRESULT CopyPages(const std::array<CLSID, N>& pages, Counted* out) {
  if (out == nullptr) return E_POINTER;
  out->cElems = 0;
  out->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * (N == 0 ? 1 : N)));
  if (out->pElems == nullptr) return E_OUTOFMEMORY;
  if constexpr (N > 0) std::memcpy(out->pElems, pages.data(), sizeof(GUID) * N);
  out->cElems = static_cast<ULONG>(N);
  return S_OK;
}

}  // namespace vantrel::comkit
