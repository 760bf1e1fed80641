#include "host/store/store.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/sqlite/sqlite.h"

namespace vantrel::sidebar {

namespace {

// The layout this sidebar writes; a store with a higher number comes from a newer one.
constexpr int kSchemaVersion = 1;

constexpr const char* kSchema =
    "CREATE TABLE plugins(clsid TEXT PRIMARY KEY, title TEXT NOT NULL, description TEXT NOT NULL,"
    " icon TEXT NOT NULL);"
    "CREATE TABLE instances(name TEXT PRIMARY KEY, clsid TEXT NOT NULL, settings BLOB NOT NULL,"
    " position INTEGER NOT NULL);"
    "PRAGMA user_version = 1;";

// The store is shared by the sidebar and the host's registrar, each waiting this long for the
// other's writes.
constexpr sqlite::OpenSettings kSettings = {.busyTimeoutMs = 5000};

// Column readers that refuse what is past the store's bounds.
bool ReadText(const sqlite::Statement& row, int column, std::string& out) {
  const std::optional<std::string_view> text = row.TextWithin(column, kMaxTextBytes);
  if (text) out.assign(*text);
  return text.has_value();
}

bool ReadBytes(const sqlite::Statement& row, int column, std::vector<std::uint8_t>& out) {
  const std::optional<std::span<const std::uint8_t>> bytes = row.BlobWithin(column, kMaxSettingsBytes);
  if (bytes) out.assign(bytes->begin(), bytes->end());
  return bytes.has_value();
}

}  // namespace

std::string Store::DefaultPath() {
  if (const char* file = std::getenv("VANTREL_SIDEBAR_STORE"); file != nullptr && *file != '\0') return file;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
    return std::string(data) + "/vantrel/sidebar.db";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.local/share/vantrel/sidebar.db";
}

std::unique_ptr<Store> Store::Open(const std::string& path, std::string& error) {
  sqlite::Database db;
  std::string why;
  if (db.Open(path, kSettings, why) != SQLITE_OK) {
    error = "cannot open the sidebar store " + path + ": " + why;
    return nullptr;
  }

  // Reading the version is the first touch of the file's contents: a file that is not a database
  // fails here, before anything is written to it.
  int version = 0;
  if (sqlite::ReadUserVersion(db, version) != SQLITE_OK) {
    error = "the sidebar store " + path + " is damaged: " + db.Message();
    return nullptr;
  }
  if (version > kSchemaVersion) {
    error = "the sidebar store " + path + " comes from a newer sidebar (layout " + std::to_string(version) + ")";
    return nullptr;
  }
  if (version == 0) {
    sqlite::Transaction transaction(db);
    if (transaction.Status() != SQLITE_OK) {
      error = "cannot set up the sidebar store " + path + ": " + transaction.Error();
      return nullptr;
    }
    int tables = -1;
    {
      sqlite::Statement count(db, "SELECT count(*) FROM sqlite_master");
      if (count.Step() == SQLITE_ROW) tables = static_cast<int>(count.Int(0));
    }
    if (tables != 0) {
      // Tables that are not ours: someone else's database, left alone.
      error = "the sidebar store " + path + " is damaged: " +
              (tables > 0 ? std::string("it holds other tables") : db.Message());
      return nullptr;
    }
    if (db.Exec(kSchema) != SQLITE_OK) {
      error = "cannot set up the sidebar store " + path + ": " + db.Message();
      return nullptr;
    }
    if (transaction.Commit() != SQLITE_OK) {
      error = "cannot set up the sidebar store " + path + ": " + transaction.Error();
      return nullptr;
    }
  }
  return std::unique_ptr<Store>(new Store(path, std::move(db)));
}

Store::~Store() = default;

bool Store::Fail(const char* what) { return Fail(what, db_.Message()); }

bool Store::Fail(const char* what, const std::string& message) {
  error_ = std::string(what) + " in the sidebar store " + path_ + ": " + message;
  return false;
}

bool Store::PutPlugin(const DisplayPlugin& plugin) {
  constexpr const char* kWhat = "cannot register the plug-in";
  sqlite::Transaction transaction(db_);
  if (transaction.Status() != SQLITE_OK) return Fail(kWhat, transaction.Error());
  sqlite::Statement put(db_, "INSERT OR REPLACE INTO plugins(clsid, title, description, icon) VALUES(?, ?, ?, ?)");
  put.Bind(1, plugin.clsid).Bind(2, plugin.title).Bind(3, plugin.description).Bind(4, plugin.icon);
  if (put.Step() != SQLITE_DONE) return Fail(kWhat);
  if (transaction.Commit() != SQLITE_OK) return Fail(kWhat, transaction.Error());
  return true;
}

bool Store::RemovePlugin(const std::string& clsid) {
  sqlite::Statement remove(db_, "DELETE FROM plugins WHERE clsid = ?");
  if (remove.Bind(1, clsid).Step() != SQLITE_DONE) return Fail("cannot remove the plug-in");
  return true;
}

bool Store::Plugins(std::vector<DisplayPlugin>& out) {
  out.clear();
  sqlite::Statement list(db_, "SELECT clsid, title, description, icon FROM plugins ORDER BY clsid");
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) {
    DisplayPlugin plugin;
    if (out.size() == kMaxPlugins || !ReadText(list, 0, plugin.clsid) || !ReadText(list, 1, plugin.title) ||
        !ReadText(list, 2, plugin.description) || !ReadText(list, 3, plugin.icon)) {
      error_ = "the sidebar store " + path_ + " is damaged: a plug-in's registration is past its bounds";
      return false;
    }
    out.push_back(std::move(plugin));
  }
  if (rc != SQLITE_DONE) return Fail("cannot read the plug-ins");
  return true;
}

bool Store::FindPlugin(const std::string& clsid, DisplayPlugin& out, bool& found) {
  found = false;
  std::vector<DisplayPlugin> all;
  if (!Plugins(all)) return false;
  for (DisplayPlugin& plugin : all) {
    if (plugin.clsid == clsid) {
      out = std::move(plugin);
      found = true;
    }
  }
  return true;
}

bool Store::AddInstance(const std::string& name, const std::string& clsid, std::span<const std::uint8_t> settings) {
  constexpr const char* kWhat = "cannot add the instance";
  if (settings.size() > kMaxSettingsBytes) {
    error_ = "the settings of " + name + " are larger than the store keeps";
    return false;
  }
  sqlite::Transaction transaction(db_);
  if (transaction.Status() != SQLITE_OK) return Fail(kWhat, transaction.Error());
  sqlite::Statement add(db_,
                        "INSERT INTO instances(name, clsid, settings, position)"
                        " VALUES(?, ?, ?, (SELECT coalesce(max(position), 0) + 1 FROM instances))");
  const int rc = add.Bind(1, name).Bind(2, clsid).Bind(3, settings).Step();
  if (rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
    error_ = "there is already an instance named " + name;
    return false;
  }
  if (rc != SQLITE_DONE) return Fail(kWhat);
  if (transaction.Commit() != SQLITE_OK) return Fail(kWhat, transaction.Error());
  return true;
}

bool Store::RemoveInstance(const std::string& name, bool& found) {
  found = false;
  sqlite::Statement remove(db_, "DELETE FROM instances WHERE name = ?");
  if (remove.Bind(1, name).Step() != SQLITE_DONE) return Fail("cannot remove the instance");
  found = db_.Changes() > 0;
  return true;
}

bool Store::Instances(std::vector<InstanceRecord>& out) {
  out.clear();
  sqlite::Statement list(db_, "SELECT name, clsid, settings, position FROM instances ORDER BY position");
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) {
    InstanceRecord record;
    if (out.size() == kMaxInstances || !ReadText(list, 0, record.name) || !ReadText(list, 1, record.clsid) ||
        !ReadBytes(list, 2, record.settings)) {
      error_ = "the sidebar store " + path_ + " is damaged: an instance is past its bounds";
      return false;
    }
    record.order = list.Int(3);
    out.push_back(std::move(record));
  }
  if (rc != SQLITE_DONE) return Fail("cannot read the instances");
  return true;
}

bool Store::SaveSettings(const std::string& name, std::span<const std::uint8_t> settings,
                         const std::function<void()>& beforeCommit) {
  constexpr const char* kWhat = "cannot save the settings";
  if (settings.size() > kMaxSettingsBytes) {
    error_ = "the settings of " + name + " are larger than the store keeps";
    return false;
  }
  sqlite::Transaction transaction(db_);
  if (transaction.Status() != SQLITE_OK) return Fail(kWhat, transaction.Error());
  sqlite::Statement save(db_, "UPDATE instances SET settings = ? WHERE name = ?");
  if (save.Bind(1, settings).Bind(2, name).Step() != SQLITE_DONE) return Fail(kWhat);
  if (db_.Changes() == 0) {
    error_ = "there is no instance named " + name;
    return false;
  }
  if (beforeCommit) beforeCommit();
  if (transaction.Commit() != SQLITE_OK) return Fail(kWhat, transaction.Error());
  return true;
}

}  // namespace vantrel::sidebar
