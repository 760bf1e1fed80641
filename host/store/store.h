// The sidebar's own store: the display plug-ins registered with it and the plug-in instances it
// shows, each with its settings stream.
//
// One SQLite file: VANTREL_SIDEBAR_STORE, else $XDG_DATA_HOME/vantrel/sidebar.db, else
// ~/.local/share/vantrel/sidebar.db. The host's registrar (in the host library) and the sidebar
// executable both open it. Every change is one transaction, so a host killed in the middle of a
// save leaves the previous settings as they were.
// Bounded: what is read back is checked against kMax* below; a row past them makes the store
// count as damaged rather than be read in part.
// Fails: every call returns false with Error() set to one line; a file that is not a store (or
// one from a newer sidebar) is refused at Open and never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/sqlite/database.h"

namespace vantrel::sidebar {

constexpr std::size_t kMaxSettingsBytes = 1u << 20;
constexpr std::size_t kMaxTextBytes = 4096;
constexpr std::size_t kMaxInstances = 256;
constexpr std::size_t kMaxPlugins = 1024;

// A display plug-in as its registration described it. clsid is the braced upper-case text.
struct DisplayPlugin {
  std::string clsid;
  std::string title;
  std::string description;
  std::string icon;
};

// One plug-in shown by the sidebar. settings is empty until the first save.
struct InstanceRecord {
  std::string name;
  std::string clsid;
  std::vector<std::uint8_t> settings;
  std::int64_t order = 0;
};

class Store {
 public:
  // The file the environment names (see above).
  static std::string DefaultPath();
  // Opens path (creating it and its folder when missing); null with error set on failure.
  static std::unique_ptr<Store> Open(const std::string& path, std::string& error);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

  // Replaces any earlier registration of the same CLSID.
  bool PutPlugin(const DisplayPlugin& plugin);
  // True also when there was none.
  bool RemovePlugin(const std::string& clsid);
  bool Plugins(std::vector<DisplayPlugin>& out);
  // found says whether the CLSID is registered.
  bool FindPlugin(const std::string& clsid, DisplayPlugin& out, bool& found);

  // Appends an instance after the others; fails when the name is taken.
  bool AddInstance(const std::string& name, const std::string& clsid, std::span<const std::uint8_t> settings);
  // found says whether there was one by that name.
  bool RemoveInstance(const std::string& name, bool& found);
  // In their order.
  bool Instances(std::vector<InstanceRecord>& out);
  // Replaces an instance's settings in one transaction. beforeCommit runs after the new bytes are
  // written and before they are committed (the tests stop a host there).
  bool SaveSettings(const std::string& name, std::span<const std::uint8_t> settings,
                    const std::function<void()>& beforeCommit = {});

 private:
  Store(std::string path, sqlite::Database db) : path_(std::move(path)), db_(std::move(db)) {}
  // Sets the error line from SQLite's message, the connection's own unless given.
  bool Fail(const char* what);
  bool Fail(const char* what, const std::string& message);

  std::string path_;
  sqlite::Database db_;
  std::string error_;
};

}  // namespace vantrel::sidebar
