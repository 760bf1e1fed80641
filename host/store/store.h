// The sidebar's own store: the display plug-ins registered with it and the plug-in instances it
// shows, each with its settings stream.
//
// One SQLite file: VANTREL_SIDEBAR_STORE, else $XDG_DATA_HOME/vantrel/sidebar.db, else
// ~/.local/share/vantrel/sidebar.db. The host's registrar (in the host library) and every sidebar
// process open it. Every change is one transaction, so a host killed in the middle of a save
// leaves the previous settings as they were. A store of an older layout is brought up to this
// one on open, in one transaction, its rows kept.
// Revisions: each instance counts the writes of its settings. A save names the revision it
// started from and is refused (kChanged) when another process has written since, so no process
// writes a stale stream over a newer one; DataVersion and Revisions let a running sidebar see
// such writes cheaply.
// Refused settings: a stream the plug-in refused to load stays as it is; NoteRefusal records why,
// and the first save after it keeps the refused bytes beside the instance.
// Bounded: every write is checked against kMax* below first and refused (kLimit) past them;
// reading serves the rows within them and names each row past them, with how to remove it.
// Fails: every call returns false with Error() set to one line and Failure() to its kind; a
// file that is not a store (or one from a newer sidebar) is refused at Open and never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/store/store_failure.h"
#include "platform/sqlite/database.h"

namespace vantrel::sidebar {

constexpr std::size_t kMaxSettingsBytes = 1u << 20;
constexpr std::size_t kMaxTextBytes = 4096;
constexpr std::size_t kMaxInstances = 256;
constexpr std::size_t kMaxPlugins = 1024;

// How long a call waits for another process's lock before it reports kLocked.
constexpr int kStoreWaitMs = 5000;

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
  std::int64_t revision = 0;
  // Why the plug-in refused `settings` when it last started; empty when it took them.
  std::string refusal;
  // The size of a refused stream that a later save kept beside the instance; 0 for none.
  std::size_t keptRefusedBytes = 0;
};

class Store {
 public:
  // The file the environment names (see above).
  static std::string DefaultPath();
  // Opens path (creating it and its folder when missing, bringing an older layout up to date);
  // null with error set on failure. waitMs bounds every wait for another process's lock: 0 for a
  // connection that must never keep its caller waiting.
  static std::unique_ptr<Store> Open(const std::string& path, std::string& error, int waitMs = kStoreWaitMs);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::string& Error() const { return error_; }
  StoreFailure Failure() const { return failure_; }
  const std::string& Path() const { return path_; }

  // Replaces any earlier registration of the same CLSID.
  bool PutPlugin(const DisplayPlugin& plugin);
  // True also when there was none.
  bool RemovePlugin(const std::string& clsid);
  // The registrations within the store's bounds; leftOut, when given, gets a line for each one
  // past them.
  bool Plugins(std::vector<DisplayPlugin>& out, std::vector<std::string>* leftOut = nullptr);
  // found says whether the CLSID is registered.
  bool FindPlugin(const std::string& clsid, DisplayPlugin& out, bool& found);

  // Whether an instance of that name and CLSID could be added now: the bounds of its texts and
  // the number of instances (AddInstance checks them all again as it writes).
  bool CheckNewInstance(const std::string& name, const std::string& clsid);
  // Appends an instance after the others; fails when the name is taken or a bound is reached.
  // revision, when given, gets the new instance's revision.
  bool AddInstance(const std::string& name, const std::string& clsid, std::span<const std::uint8_t> settings,
                   std::int64_t* revision = nullptr);
  // found says whether there was one by that name. Any name is removed, past the bounds or not.
  bool RemoveInstance(const std::string& name, bool& found);
  // The instances within the store's bounds, in their order; leftOut, when given, gets one line
  // for each row past them, naming it and how to remove it.
  bool Instances(std::vector<InstanceRecord>& out, std::vector<std::string>* leftOut = nullptr);
  // One instance as Instances reads it; found is false when there is none, or none within bounds
  // (then Error() says why).
  bool FindInstance(const std::string& name, InstanceRecord& out, bool& found);

  // Replaces an instance's settings in one transaction, if it still stands at revision; revision
  // then becomes the new one. kChanged when another process has saved it since, kMissing when it
  // is gone. keepPrevious keeps the stream being replaced beside the instance (a stream its
  // plug-in refused). beforeCommit runs after the new bytes are written and before they are
  // committed (the tests stop a host there).
  bool SaveSettings(const std::string& name, std::span<const std::uint8_t> settings, std::int64_t& revision,
                    bool keepPrevious = false, const std::function<void()>& beforeCommit = {});
  // The same whatever the stored revision, for the tools and tests that own the store.
  bool SaveSettings(const std::string& name, std::span<const std::uint8_t> settings,
                    const std::function<void()>& beforeCommit = {});
  // Records why the plug-in refused the settings of an instance still at revision; the settings
  // themselves are not touched.
  bool NoteRefusal(const std::string& name, std::int64_t revision, const std::string& why);

  // The file's change counter as this connection sees it (PRAGMA data_version): it moves when
  // another connection commits. A cheap read, for polling.
  bool DataVersion(std::int64_t& version);
  // Each instance's name and revision, in order, without their settings.
  bool Revisions(std::vector<std::pair<std::string, std::int64_t>>& out);

 private:
  Store(std::string path, sqlite::Database db) : path_(std::move(path)), db_(std::move(db)) {}
  // Sets the error line (what failed, then why) from an SQLite result code.
  bool Fail(const char* what, int rc);
  bool Fail(const char* what, int rc, const std::string& given);
  // Sets the error line as given.
  bool Refuse(StoreFailure failure, std::string error);
  bool CheckSettings(const std::string& name, std::size_t bytes);
  // Refuses a new instance when the store holds kMaxInstances already.
  bool CheckRoom(const char* what);

  std::string path_;
  sqlite::Database db_;
  std::string error_;
  StoreFailure failure_ = StoreFailure::kNone;
};

}  // namespace vantrel::sidebar
