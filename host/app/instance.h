// One plug-in instance of the sidebar: its plug-in object, created by CLSID and given its
// settings and its site, and the panel service that the plug-in aggregates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/app/site.h"
#include "host/store/store.h"

namespace vantrel::sidebar {

class PluginInstance {
 public:
  // Creates the plug-in for record: Load with its settings (InitNew when it has none yet), SetSite,
  // then the panel service's interfaces. Null with error set to one line when any step fails;
  // nothing is left alive then.
  static std::unique_ptr<PluginInstance> Start(const InstanceRecord& record, SiteOwner& owner, std::string& error);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  const std::string& Name() const { return name_; }
  IPanel* Panel() const { return panel_.Get(); }
  IPanelHost* PanelHost() const { return panelHost_.Get(); }
  IUnknown* Plugin() const { return plugin_.Get(); }

  // The plug-in's settings stream as it would save it now.
  bool SaveBytes(std::vector<std::uint8_t>& bytes, std::string& error);
  // Saves whether or not the plug-in says it is dirty, so that no edit the host could not see
  // is lost.
  bool SaveTo(Store& store, std::string& error);
  // PROPERTY=VALUE through the plug-in's IDispatch, by name, as an options page sets it.
  bool SetProperty(const std::string& property, const std::string& value, std::string& error);

  // Lets go of the plug-in: observer and site first, so nothing calls back into a runner that
  // is going, then every reference. Idempotent.
  void Stop();

 private:
  PluginInstance() = default;

  std::string name_;
  ComPtr<comkit::ComObject<CInstanceSite>> site_;
  ComPtr<IUnknown> plugin_;
  ComPtr<IPanel> panel_;
  ComPtr<IPanelHost> panelHost_;
};

// "0x80040154 (REGDB_E_CLASSNOTREG)" for messages.
std::string DescribeHresult(HRESULT hr);

}  // namespace vantrel::sidebar
