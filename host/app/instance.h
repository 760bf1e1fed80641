// One plug-in instance of the sidebar: its plug-in object, created by CLSID and given its
// settings and its site, and the panel service that the plug-in aggregates.
// Saving: the instance remembers the store revision its settings came from and the stream its
// plug-in gave right after taking them, and writes only when the plug-in's stream differs from
// that (the user changed something), whatever IsDirty says. So a sidebar never writes a stale
// stream over another process's change, and never writes over settings its plug-in refused
// until the user changes them; the refused bytes are then kept beside the instance.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/app/site.h"
#include "host/store/store.h"

namespace vantrel::sidebar {

class PluginInstance {
 public:
  // Creates the plug-in for record: SetSite, the panel service's interfaces, then Load with its
  // settings (InitNew when it has none yet). Null with error set to one line when any step but
  // the Load fails; nothing is left alive then. A plug-in that refuses its settings runs on with
  // what it could read (LoadResult says so).
  static std::unique_ptr<PluginInstance> Start(const InstanceRecord& record, SiteOwner& owner, std::string& error);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  const std::string& Name() const { return name_; }
  // The plug-in's answer to Load (S_OK after InitNew).
  HRESULT LoadResult() const { return loadResult_; }
  // The stored settings are ones the plug-in refused, and nothing has been written over them.
  bool HoldsRefusedSettings() const { return refused_; }
  // The store revision the instance's settings stand at.
  std::int64_t Revision() const { return revision_; }
  // A change waits to be saved (the store was busy).
  bool SavePending() const { return savePending_; }
  void SetSavePending(bool pending) { savePending_ = pending; }
  IPanel* Panel() const { return panel_.Get(); }
  IPanelHost* PanelHost() const { return panelHost_.Get(); }
  IUnknown* Plugin() const { return plugin_.Get(); }

  // The plug-in's settings stream as it would save it now.
  bool SaveBytes(std::vector<std::uint8_t>& bytes, std::string& error);
  // The instance has just been stored at revision (--add).
  void Stored(std::int64_t revision);

  enum class Saved {
    kUnchanged,
    kWritten,
    kLocked,   // the store is held by another process: nothing was written
    kChanged,  // another process saved this instance since its revision: nothing was written
    kFailed,
  };
  // Writes the plug-in's stream when it differs from the one it started from or last wrote
  // (see above); error is set for each outcome but the first two.
  Saved SaveTo(Store& store, std::string& error);
  // Tells the plug-in the display state (IPanelNotify), when it listens.
  void NotifyDisplayState(long state);
  // PROPERTY=VALUE through the plug-in's IDispatch, by name, as an options page sets it.
  bool SetProperty(const std::string& property, const std::string& value, std::string& error);

  // Lets go of the plug-in: observer and site first, so nothing calls back into a runner that
  // is going, then every reference. Idempotent.
  void Stop();

 private:
  PluginInstance() = default;

  std::string name_;
  HRESULT loadResult_ = S_OK;
  bool refused_ = false;
  std::int64_t revision_ = 0;
  // The plug-in's stream as it started or as last written; none when it could not say.
  std::optional<std::vector<std::uint8_t>> baseline_;
  bool savePending_ = false;
  ComPtr<comkit::ComObject<CInstanceSite>> site_;
  ComPtr<IUnknown> plugin_;
  ComPtr<IPanel> panel_;
  ComPtr<IPanelHost> panelHost_;
};

// "0x80040154 (REGDB_E_CLASSNOTREG)" for messages.
std::string DescribeHresult(HRESULT hr);

}  // namespace vantrel::sidebar
