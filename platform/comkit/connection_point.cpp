// A connection point's sinks, and the property notifications fired through them.
#include "platform/comkit/connection_point.h"

#include <algorithm>
#include <new>

namespace vantrel::comkit {

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IConnectionPoint)) return E_NOINTERFACE;
  *out = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = container_;
  // The caller receives its own reference to the container and must release it.
  container_->AddRef();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  ComPtr<IUnknown> answer;
  // The sink is queried before a slot is looked for, because its QueryInterface is outside code
  // that could change sinks_ and invalidate an iterator. Keeping the answer to iid_ is what lets
  // the firing functions cast without asking again.
  if (FAILED(sink->QueryInterface(iid_, answer.put_void())) || !answer) return CONNECT_E_CANNOTCONNECT;
  auto free = std::find(sinks_.begin(), sinks_.end(), nullptr);
  if (free == sinks_.end()) {
    // The limit applies when no free slot is left, so a point at full length still accepts a sink
    // into a gap.
    if (sinks_.size() >= kMaxSinks) return CONNECT_E_ADVISELIMIT;
    try {
      sinks_.emplace_back();
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    free = sinks_.end() - 1;
  }
  *free = std::move(answer);
  *cookie = static_cast<DWORD>(free - sinks_.begin()) + 1;
  return S_OK;
}

// Slots before the last live one stay put, so other cookies keep their meaning. With cookies 1, 2
// and 3 out, dropping 2 leaves a gap that the next Advise fills; dropping 3 as well trims both
// slots.
STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
  if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1]) return CONNECT_E_NOCONNECTION;
  // Released after the slot is free: the sink's last release may call back into this point.
  ComPtr<IUnknown> gone = std::move(sinks_[cookie - 1]);
  while (!sinks_.empty() && !sinks_.back()) sinks_.pop_back();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (connections == nullptr) return E_POINTER;
  *connections = nullptr;
  std::vector<CONNECTDATA> all;
  try {
    for (std::size_t i = 0; i < sinks_.size(); ++i)
      if (sinks_[i]) all.push_back({sinks_[i].Get(), static_cast<DWORD>(i) + 1});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // The entries carry borrowed pointers with no reference added in this loop, and all outlives the
  // call to Make.
  ComPtr<IEnumConnections> made = ConnectionEnumerator::Make(all);
  if (!made) return E_OUTOFMEMORY;
  *connections = made.Detach();
  return S_OK;
}

std::vector<ComPtr<IUnknown>> ConnectionPoint::Sinks() const {
  std::vector<ComPtr<IUnknown>> all;
  try {
    for (const ComPtr<IUnknown>& sink : sinks_)
      if (sink) all.push_back(sink);
  } catch (const std::bad_alloc&) {
    // A partial list is dropped, so a caller gets all the sinks or none.
    all.clear();
  }
  return all;
}

namespace {

// Each sink of a property notification point is its IPropertyNotifySink answer.
std::vector<ComPtr<IUnknown>> NotifySinks(const ConnectionPoint& point) {
  // This check guards the static_cast in both firing functions: sinks of another interface must
  // not be called as IPropertyNotifySink.
  if (!IsEqualIID(point.Iid(), IID_IPropertyNotifySink)) return {};
  return point.Sinks();
}

}  // namespace

void FireOnChanged(const ConnectionPoint& point, DISPID dispid) {
  // The list holds its own references, so a sink unadvised during the walk stays alive and is
  // still called.
  for (const ComPtr<IUnknown>& sink : NotifySinks(point))
    static_cast<IPropertyNotifySink*>(sink.Get())->OnChanged(dispid);
}

// With no sinks to ask, including a point for another interface, the change is allowed.
HRESULT FireOnRequestEdit(const ConnectionPoint& point, DISPID dispid) {
  for (const ComPtr<IUnknown>& sink : NotifySinks(point))
    if (static_cast<IPropertyNotifySink*>(sink.Get())->OnRequestEdit(dispid) == S_FALSE) return S_FALSE;
  return S_OK;
}

}  // namespace vantrel::comkit
