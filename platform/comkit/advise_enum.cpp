// The advise-connection enumerator: a comkit class over its own copy of the connections.
#include "platform/comkit/advise_enum.h"

#include <algorithm>

#include "platform/comkit/com_object.h"

namespace vantrel::comkit {

namespace {

// Walks a private snapshot of advise connections with a single cursor. EnumerateAdvises copies the
// list and starts at zero; Clone copies the snapshot again and starts at the current position,
// after which the two move independently. The copied entries hold sink references, so the sinks
// stay alive until the enumerator is destroyed. The cursor stays between zero and the list's size,
// which the subtraction in Skip depends on.
class CAdviseEnum : public ObjectRoot, public IEnumSTATDATA {
 public:
  static constexpr auto Interfaces() { return InterfaceTable<CAdviseEnum>().Entry<IEnumSTATDATA>(); }

  CAdviseEnum(const std::vector<AdviseConnection>& connections, std::size_t position)
      : connections_(connections), position_(position) {}

  STDMETHODIMP Next(ULONG count, STATDATA* items, ULONG* fetched) override {
    // fetched may be null for a single item because the return code already says whether it was
    // delivered.
    if (items == nullptr || (fetched == nullptr && count != 1)) return E_POINTER;
    ULONG n = 0;
    for (; n < count && position_ < connections_.size(); ++n, ++position_) {
      const AdviseConnection& c = connections_[position_];
      items[n] = STATDATA{FORMATETC{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL}, 0, nullptr, c.cookie};
      c.sink.CopyTo(&items[n].pAdvSink);
    }
    if (fetched != nullptr) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    const std::size_t left = connections_.size() - position_;
    // Stops at the end: with three connections and the cursor at 1, Skip(5) moves it to 3 and
    // returns S_FALSE.
    position_ += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    position_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumSTATDATA** copy) override {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    const ComPtr<ComObject<CAdviseEnum>> made = MakeObject<CAdviseEnum>(connections_, position_);
    if (!made) return E_OUTOFMEMORY;
    return ComPtr<IEnumSTATDATA>(made).CopyTo(copy);
  }

 private:
  const std::vector<AdviseConnection> connections_;
  std::size_t position_;
};

}  // namespace

HRESULT EnumerateAdvises(const std::vector<AdviseConnection>& connections, IEnumSTATDATA** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // MakeObject answers null also when the copy of the connections cannot be had.
  const ComPtr<ComObject<CAdviseEnum>> made = MakeObject<CAdviseEnum>(connections, std::size_t{0});
  if (!made) return E_OUTOFMEMORY;
  // The caller gets its own reference before the local one is dropped.
  return ComPtr<IEnumSTATDATA>(made).CopyTo(out);
}

}  // namespace vantrel::comkit
