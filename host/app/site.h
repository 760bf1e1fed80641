// The site the sidebar gives each plug-in instance: IPanelSite towards the plug-in, and the
// observer of its panel. Both hand what they hear to the instance's owner, the runner; the
// owner is detached before it goes, so a plug-in that keeps its site a little longer only
// reaches an inert object.
#pragma once

#include "host/app/shell_ids.h"
#include "host/no_type_info.h"
#include "host/panel_host.h"
#include "platform/comkit/comkit.h"

namespace vantrel::sidebar {

class SiteOwner {
 public:
  virtual long DisplayState() = 0;
  virtual long PanelWidth() = 0;
  virtual void PanelChanged() = 0;
  virtual void ShowDetails(IPanelItemHandler* row) = 0;

 protected:
  ~SiteOwner() = default;
};

class CInstanceSite : public comkit::ObjectRoot, public NoTypeInfo<IPanelSite>, public IPanelObserver {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CInstanceSite>()
        .Entry<IPanelSite>()
        .Entry<IDispatch, IPanelSite>()
        .Entry<IPanelObserver>();
  }
  static constexpr bool kAggregatable = false;

  explicit CInstanceSite(SiteOwner* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

  // IPanelSite
  STDMETHODIMP GetPanelWidth(long* width) override;
  STDMETHODIMP RequestRedraw() override;
  STDMETHODIMP ShowDetails(IPanelItemHandler* row) override;
  STDMETHODIMP QueryDisplayState(long* state) override;

  // IPanelObserver
  STDMETHODIMP PanelChanged() override;

 private:
  SiteOwner* owner_;
};

}  // namespace vantrel::sidebar
