// The registrar display plug-ins call from their DllRegisterServer, and the registration object
// it hands out. A registration is Begin (component and its description), the display plug-in
// object's AddDisplayPlugin, then End, which keeps the plug-in in the sidebar's store; Remove
// forgets it (and any registration still open for it).
#pragma once

#include <memory>
#include <optional>

#include "host/no_type_info.h"
#include "host/panel_host.h"
#include "host/store/store.h"
#include "platform/comkit/comkit.h"

namespace vantrel::sidebar {

// The registration a registrar has open, shared with the registration objects it handed out.
struct OpenRegistration {
  std::optional<DisplayPlugin> plugin;
  bool displayPluginAdded = false;
};

class CPluginRegistrar : public comkit::ObjectRoot, public NoTypeInfo<IPluginRegistrar> {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CPluginRegistrar>().Entry<IPluginRegistrar>().Entry<IDispatch, IPluginRegistrar>();
  }

  STDMETHODIMP BeginRegistration(BSTR component, VARIANT description) override;
  STDMETHODIMP GetRegistrationObject(BSTR kind, IDispatch** object) override;
  STDMETHODIMP EndRegistration() override;
  STDMETHODIMP RemoveRegistration(BSTR component) override;

 private:
  std::shared_ptr<OpenRegistration> open_ = std::make_shared<OpenRegistration>();
};

class CDisplayPluginRegistration : public comkit::ObjectRoot, public NoTypeInfo<IDisplayPluginRegistration> {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CDisplayPluginRegistration>()
        .Entry<IDisplayPluginRegistration>()
        .Entry<IDispatch, IDisplayPluginRegistration>();
  }

  explicit CDisplayPluginRegistration(std::shared_ptr<OpenRegistration> open) : open_(std::move(open)) {}

  STDMETHODIMP AddDisplayPlugin(BSTR component, VARIANT_BOOL plugin) override;

 private:
  std::shared_ptr<OpenRegistration> open_;
};

}  // namespace vantrel::sidebar
