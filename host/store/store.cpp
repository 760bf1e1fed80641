#include "host/store/store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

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

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return rc_ == SQLITE_OK; }
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int index, std::span<const std::uint8_t> bytes) {
    // A zero-length blob rather than NULL, so the column's NOT NULL holds for empty settings.
    sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                      static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void Bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
  int Step() { return rc_ = sqlite3_step(statement_); }

  // Column readers that refuse what is past the store's bounds.
  bool Text(int column, std::string& out) const {
    const int bytes = sqlite3_column_bytes(statement_, column);
    if (sqlite3_column_type(statement_, column) != SQLITE_TEXT || static_cast<std::size_t>(bytes) > kMaxTextBytes)
      return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    out.assign(text != nullptr ? text : "", static_cast<std::size_t>(bytes));
    return true;
  }
  bool Blob(int column, std::vector<std::uint8_t>& out) const {
    const int type = sqlite3_column_type(statement_, column);
    const int bytes = sqlite3_column_bytes(statement_, column);
    if ((type != SQLITE_BLOB && type != SQLITE_NULL) || static_cast<std::size_t>(bytes) > kMaxSettingsBytes)
      return false;
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    out.assign(data, data + (data != nullptr ? bytes : 0));
    return true;
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  sqlite3_stmt* statement_ = nullptr;
  int rc_;
};

// Rolls back unless committed, so every early return leaves the store as it was.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {
    ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Transaction() {
    if (ok_ && !committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool Ok() const { return ok_; }
  bool Commit() {
    committed_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    return committed_;
  }

 private:
  sqlite3* db_;
  bool ok_ = false;
  bool committed_ = false;
};

}  // namespace

std::string Store::DefaultPath() {
  if (const char* file = std::getenv("VANTREL_SIDEBAR_STORE"); file != nullptr && *file != '\0') return file;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
    return std::string(data) + "/vantrel/sidebar.db";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.local/share/vantrel/sidebar.db";
}

std::unique_ptr<Store> Store::Open(const std::string& path, std::string& error) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error = "cannot open the sidebar store " + path + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close_v2(db);
    return nullptr;
  }
  std::unique_ptr<Store> store(new Store(path, db));
  sqlite3_busy_timeout(db, 5000);

  // Reading the version is the first touch of the file's contents: a file that is not a database
  // fails here, before anything is written to it.
  int version = -1;
  {
    Statement read(db, "PRAGMA user_version");
    if (read.Ok() && read.Step() == SQLITE_ROW) version = static_cast<int>(read.Int(0));
  }
  if (version < 0) {
    error = "the sidebar store " + path + " is damaged: " + sqlite3_errmsg(db);
    return nullptr;
  }
  if (version > kSchemaVersion) {
    error = "the sidebar store " + path + " comes from a newer sidebar (layout " + std::to_string(version) + ")";
    return nullptr;
  }
  if (version == 0) {
    Transaction transaction(db);
    int tables = -1;
    if (transaction.Ok()) {
      Statement count(db, "SELECT count(*) FROM sqlite_master");
      if (count.Ok() && count.Step() == SQLITE_ROW) tables = static_cast<int>(count.Int(0));
    }
    if (tables != 0) {
      // Tables that are not ours: someone else's database, left alone.
      error = "the sidebar store " + path + " is damaged: " +
              (tables > 0 ? std::string("it holds other tables") : std::string(sqlite3_errmsg(db)));
      return nullptr;
    }
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK || !transaction.Commit()) {
      error = "cannot set up the sidebar store " + path + ": " + sqlite3_errmsg(db);
      return nullptr;
    }
  }
  return store;
}

Store::~Store() { sqlite3_close_v2(db_); }

bool Store::Fail(const char* what) {
  error_ = std::string(what) + " in the sidebar store " + path_ + ": " + sqlite3_errmsg(db_);
  return false;
}

bool Store::PutPlugin(const DisplayPlugin& plugin) {
  Transaction transaction(db_);
  Statement put(db_, "INSERT OR REPLACE INTO plugins(clsid, title, description, icon) VALUES(?, ?, ?, ?)");
  if (!transaction.Ok() || !put.Ok()) return Fail("cannot register the plug-in");
  put.Bind(1, plugin.clsid);
  put.Bind(2, plugin.title);
  put.Bind(3, plugin.description);
  put.Bind(4, plugin.icon);
  if (put.Step() != SQLITE_DONE || !transaction.Commit()) return Fail("cannot register the plug-in");
  return true;
}

bool Store::RemovePlugin(const std::string& clsid) {
  Statement remove(db_, "DELETE FROM plugins WHERE clsid = ?");
  if (!remove.Ok()) return Fail("cannot remove the plug-in");
  remove.Bind(1, clsid);
  if (remove.Step() != SQLITE_DONE) return Fail("cannot remove the plug-in");
  return true;
}

bool Store::Plugins(std::vector<DisplayPlugin>& out) {
  out.clear();
  Statement list(db_, "SELECT clsid, title, description, icon FROM plugins ORDER BY clsid");
  if (!list.Ok()) return Fail("cannot read the plug-ins");
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) {
    DisplayPlugin plugin;
    if (out.size() == kMaxPlugins || !list.Text(0, plugin.clsid) || !list.Text(1, plugin.title) ||
        !list.Text(2, plugin.description) || !list.Text(3, plugin.icon)) {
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
  if (settings.size() > kMaxSettingsBytes) {
    error_ = "the settings of " + name + " are larger than the store keeps";
    return false;
  }
  Transaction transaction(db_);
  Statement add(db_,
                "INSERT INTO instances(name, clsid, settings, position)"
                " VALUES(?, ?, ?, (SELECT coalesce(max(position), 0) + 1 FROM instances))");
  if (!transaction.Ok() || !add.Ok()) return Fail("cannot add the instance");
  add.Bind(1, name);
  add.Bind(2, clsid);
  add.Bind(3, settings);
  if (add.Step() != SQLITE_DONE) {
    if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY) {
      error_ = "there is already an instance named " + name;
      return false;
    }
    return Fail("cannot add the instance");
  }
  if (!transaction.Commit()) return Fail("cannot add the instance");
  return true;
}

bool Store::RemoveInstance(const std::string& name, bool& found) {
  found = false;
  Statement remove(db_, "DELETE FROM instances WHERE name = ?");
  if (!remove.Ok()) return Fail("cannot remove the instance");
  remove.Bind(1, name);
  if (remove.Step() != SQLITE_DONE) return Fail("cannot remove the instance");
  found = sqlite3_changes(db_) > 0;
  return true;
}

bool Store::Instances(std::vector<InstanceRecord>& out) {
  out.clear();
  Statement list(db_, "SELECT name, clsid, settings, position FROM instances ORDER BY position");
  if (!list.Ok()) return Fail("cannot read the instances");
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) {
    InstanceRecord record;
    if (out.size() == kMaxInstances || !list.Text(0, record.name) || !list.Text(1, record.clsid) ||
        !list.Blob(2, record.settings)) {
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
  if (settings.size() > kMaxSettingsBytes) {
    error_ = "the settings of " + name + " are larger than the store keeps";
    return false;
  }
  Transaction transaction(db_);
  Statement save(db_, "UPDATE instances SET settings = ? WHERE name = ?");
  if (!transaction.Ok() || !save.Ok()) return Fail("cannot save the settings");
  save.Bind(1, settings);
  save.Bind(2, name);
  if (save.Step() != SQLITE_DONE) return Fail("cannot save the settings");
  if (sqlite3_changes(db_) == 0) {
    error_ = "there is no instance named " + name;
    return false;
  }
  if (beforeCommit) beforeCommit();
  if (!transaction.Commit()) return Fail("cannot save the settings");
  return true;
}

}  // namespace vantrel::sidebar
