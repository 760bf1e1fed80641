// Connection points: the container mix-in, its points, and firing property notifications.
//
// A class that fires outgoing calls derives from ConnectionPointContainerImpl with the IIDs of
// its outgoing interfaces, one point each, and lists IConnectionPointContainer in its table:
//   class CWidget : public comkit::ObjectRoot, public IWidget,
//                   public comkit::ConnectionPointContainerImpl<DIID_WidgetEvents, IID_IPropertyNotifySink> {
//     ... .Entry<IConnectionPointContainer>() ...
//   };
//   comkit::FireOnChanged(PointOf(IID_IPropertyNotifySink), DISPID_TEXT);
// A point is part of its container: its AddRef and Release are the container's (so they count
// on the object, or on its outer object when aggregated), and its QueryInterface answers only
// IUnknown and IConnectionPoint. Advise keeps the sink's answer to the point's IID; cookies
// are a sink's place counting from 1, and a cookie unadvised is given again to a later sink.
// Objects are apartment-threaded: a point is used by one thread at a time. Firing walks a copy
// of the sinks, so a sink may unadvise (or advise another) while it is called.
// Fails: E_POINTER for null out-parameters and a null sink, CONNECT_E_CANNOTCONNECT for a sink
// that does not answer the point's IID, CONNECT_E_ADVISELIMIT past kMaxSinks sinks,
// CONNECT_E_NOCONNECTION for a cookie not advised (also from FindConnectionPoint for an IID the
// container has no point for), E_OUTOFMEMORY.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/comkit/enumerator.h"
#include "platform/ole/connection_points.h"

namespace vantrel::comkit {

class ConnectionPoint final : public IConnectionPoint {
 public:
  // Bounds what a misbehaving client can make a point hold.
  static constexpr std::size_t kMaxSinks = 1024;

  ConnectionPoint(IConnectionPointContainer* container, const IID& iid) : container_(container), iid_(iid) {}
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return container_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return container_->Release(); }

  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

  const IID& Iid() const { return iid_; }
  // The advised sinks, each as its answer to Iid(), in cookie order; empty when memory runs out.
  std::vector<ComPtr<IUnknown>> Sinks() const;

 private:
  IConnectionPointContainer* const container_;
  const IID iid_;
  std::vector<ComPtr<IUnknown>> sinks_;  // slot i is cookie i + 1; a null slot is free
};

// Tells every IPropertyNotifySink advised at the point that the property changed. Nothing when
// the point is for another interface.
void FireOnChanged(const ConnectionPoint& point, DISPID dispid);
// Asks the sinks in cookie order whether the property may change: S_FALSE as soon as one
// answers S_FALSE (the rest are not asked), else S_OK. A failing sink does not refuse.
HRESULT FireOnRequestEdit(const ConnectionPoint& point, DISPID dispid);

template <GUID... Iids>
class ConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  static_assert(sizeof...(Iids) > 0, "a container has at least one connection point");

  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points == nullptr) return E_POINTER;
    *points = nullptr;
    std::vector<IConnectionPoint*> all;
    try {
      for (ConnectionPoint& point : points_) all.push_back(&point);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    ComPtr<IEnumConnectionPoints> made = ConnectionPointEnumerator::Make(all);
    if (!made) return E_OUTOFMEMORY;
    *points = made.Detach();
    return S_OK;
  }

  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    if (point == nullptr) return E_POINTER;
    *point = PointOf(iid);
    if (*point == nullptr) return CONNECT_E_NOCONNECTION;
    (*point)->AddRef();
    return S_OK;
  }

  // The point for iid, null when the container has none; no reference is taken.
  ConnectionPoint* PointOf(REFIID iid) {
    for (ConnectionPoint& point : points_)
      if (IsEqualIID(point.Iid(), iid)) return &point;
    return nullptr;
  }

 protected:
  ConnectionPointContainerImpl() = default;

 private:
  std::array<ConnectionPoint, sizeof...(Iids)> points_{{{this, Iids}...}};
};

}  // namespace vantrel::comkit
