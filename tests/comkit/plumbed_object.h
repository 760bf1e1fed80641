// Test support: a control-like class built from comkit's control mix-ins, and a property
// notification sink that records what it hears.
#pragma once

#include <functional>
#include <vector>

#include "platform/comkit/comkit.h"
#include "plumbing.h"

namespace comkit_test {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;

// The mix-ins supply the interface methods, while this class supplies the two tables, the data
// they point at and the hooks that tie stock properties to notification and the dirty flag.
class CPlumbed : public comkit::ObjectRoot,
                 public comkit::ConnectionPointContainerImpl<DIID__IPlumbedEvents, IID_IPropertyNotifySink>,
                 public comkit::ProvideClassInfo2Impl<CLSID_Plumbed, LIBID_PlumbingLib>,
                 public comkit::SupportErrorInfoImpl<IID_IPlumbed>,
                 public comkit::PersistStreamInitImpl<CPlumbed, CLSID_Plumbed>,
                 public comkit::PersistStorageImpl<CPlumbed>,
                 public comkit::StockProperties {
 public:
  // The order matters, since the first entry is also the object's identity and UnknownOf below
  // relies on it. Entries with two types name the base through which the interface is reached:
  // IPersist is a base of both persistence interfaces, so a direct conversion would be ambiguous.
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CPlumbed>()
        .Entry<IConnectionPointContainer>()
        .Entry<IProvideClassInfo2>()
        .Entry<IProvideClassInfo, IProvideClassInfo2>()
        .Entry<ISupportErrorInfo>()
        .Entry<IPersistStreamInit>()
        .Entry<IPersistStorage>()
        .Entry<IPersist, IPersistStreamInit>();
  }
  // Adds the stock properties to a map that already holds the two extents. The extents are bound
  // straight to their members and carry DISPID_UNKNOWN, so they have no dispatch id of their own.
  static constexpr auto Properties() {
    return comkit::StockProperties::AddTo(comkit::PropertyMap<CPlumbed>()
                                              .Property(u"_cx", DISPID_UNKNOWN, VT_I4, &CPlumbed::cx)
                                              .Property(u"_cy", DISPID_UNKNOWN, VT_I4, &CPlumbed::cy));
  }

  // The hooks capture this, so they must not outlive the object. The window is read at the time of
  // the call, so a test may set it after construction, and the last hook marks the object dirty.
  HRESULT FinalConstruct() {
    SetStockHooks({PointOf(IID_IPropertyNotifySink), [this] { return window; },
                   [this](DISPID) { SetDirty(true); }});
    return S_OK;
  }

  LONG cx = 0;
  LONG cy = 0;
  HWND window = nullptr;
};

// The object as IUnknown: its identity, the first interface of its table.
inline IUnknown* UnknownOf(CPlumbed* object) { return static_cast<IConnectionPointContainer*>(object); }

class CNotifySink : public comkit::ObjectRoot, public IPropertyNotifySink {
 public:
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CNotifySink>().Entry<IPropertyNotifySink>(); }

  STDMETHODIMP OnChanged(DISPID dispid) override {
    // Recorded before the callback runs, so a callback that looks at the list already finds this
    // change. An empty callback is skipped, as calling it would throw.
    changed.push_back(dispid);
    if (onChanged) onChanged();
    return S_OK;
  }
  STDMETHODIMP OnRequestEdit(DISPID dispid) override {
    asked.push_back(dispid);
    // S_FALSE is how a sink vetoes an edit. The question is recorded either way, so a test can
    // tell a refusal from never having been asked.
    return refuse ? S_FALSE : S_OK;
  }

  std::vector<DISPID> changed;
  std::vector<DISPID> asked;
  bool refuse = false;
  std::function<void()> onChanged;
};

// An object that answers nothing but IUnknown, as a sink of the wrong kind.
struct INothing : IUnknown {};
class CNothing : public comkit::ObjectRoot, public INothing {
 public:
  // The table still needs a first entry to serve as the identity. INothing has no IID of its own,
  // so it is listed under IID_NULL.
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CNothing>().Entry<INothing>(IID_NULL); }
};

}  // namespace comkit_test
