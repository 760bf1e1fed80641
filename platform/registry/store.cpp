/*
 * Keeps one SQLite connection per thread and turns SQLite results into registry error codes. A
 * call starts in ThreadConnection, which drops a connection that no longer fits the process or the
 * store path and, when none is left, has Open make one, tables included. The pointer it hands out
 * is borrowed from the thread's slot, so a later call on the same thread may replace what it
 * points to. WriteScope and ReadScope then wrap that connection's transactions, and their Status
 * must be checked before the store is used.
 */
#include "platform/registry/store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/debugout.h"
#include "platform/base/systime.h"

namespace vantrel::registry {

namespace {

// Writers wait for each other this long before a call gives up. One thread per connection (see
// store.h); the write-ahead log lets readers go on while one writer writes, and a killed
// writer's half-written transaction is simply never seen; NORMAL sync is enough against killed
// processes. Folders are private: the registry is the user's own. A registry that cannot be
// written (a read-only file or folder, a full disk) is still read, so classes are still found.
constexpr sqlite::OpenSettings kSettings = {.busyTimeoutMs = 60000,
                                            .folderMode = 0700,
                                            .oneThread = true,
                                            .writeAheadLog = true,
                                            .foreignKeys = true,
                                            .readOnlyFallback = true};
// Must equal the user_version that kSchema writes last. A new file reads 0, and 0 < 1 makes Open
// run the script; were this raised to 2 alone, the script would run again at each open.
constexpr int kSchemaVersion = 1;

// Can be run twice without harm, since two processes may both read version 0 before either holds
// the write lock. The fixed ids 1 and 2 are kClassesRootId and kCurrentUserId, and they make OR
// IGNORE work: UNIQUE(parent, folded) treats NULL parents as distinct. AUTOINCREMENT keeps the id
// of a deleted key from being given to a later one. The cascades work only with foreignKeys on in
// kSettings.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  folded TEXT NOT NULL,"
    "  written INTEGER NOT NULL DEFAULT 0,"
    "  UNIQUE(parent, folded));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  folded TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY(key, folded)) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES"
    "  (1, NULL, 'HKEY_CLASSES_ROOT', 'HKEY_CLASSES_ROOT'),"
    "  (2, NULL, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER');"
    "PRAGMA user_version = 1;";

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return ".";
}

LSTATUS OpenFailure(const std::string& path, const std::string& why) {
  const std::string line = "registry: cannot open " + path + ": " + why + "\n";
  OutputDebugStringA(line.c_str());
  return ERROR_REGISTRY_IO_FAILED;
}

// Sets out only on success, so after a failure the thread's slot stays empty and its next call
// tries again.
LSTATUS Open(const std::string& path, std::unique_ptr<Connection>& out) {
  sqlite::Database db;
  std::string why;
  if (db.Open(path, kSettings, why) != SQLITE_OK) return OpenFailure(path, why);
  int version = 0;
  if (sqlite::ReadUserVersion(db, version) != SQLITE_OK) return OpenFailure(path, "read: " + db.Message());
  if (version > kSchemaVersion) return OpenFailure(path, "newer store format");
  // An empty store open for reading only can neither be given its tables nor answer a lookup.
  if (version < kSchemaVersion && db.ReadOnly())
    return OpenFailure(path, "it has no tables and " + db.ReadOnlyReason());
  if (version < kSchemaVersion) {
    // Tables, root keys and version number commit together: a process killed in between leaves
    // version 0, and the next open starts over.
    sqlite::Transaction transaction(db);
    if (transaction.Status() != SQLITE_OK) return OpenFailure(path, "create tables: " + transaction.Error());
    if (db.Exec(kSchema) != SQLITE_OK) return OpenFailure(path, "create tables: " + db.Message());
    if (transaction.Commit() != SQLITE_OK) return OpenFailure(path, "create tables: " + transaction.Error());
  }
  out = std::make_unique<Connection>(path, std::move(db));
  return ERROR_SUCCESS;
}

struct ThreadSlot {
  std::unique_ptr<Connection> connection;
  ~ThreadSlot() {
    // A connection inherited across fork belongs to the parent; closing it here would disturb it.
    if (connection && connection->Owner() != ::getpid()) connection->Abandon();
  }
};
thread_local ThreadSlot t_slot;

}  // namespace

// Read again by ThreadConnection, which is how a changed environment is noticed. An
// XDG_CONFIG_HOME that is not absolute is ignored, while VANTREL_REGISTRY is taken as it stands.
std::string StorePath() {
  if (const char* file = std::getenv("VANTREL_REGISTRY"); file != nullptr && file[0] != '\0') return file;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  } else {
    config = HomeFolder() + "/.config";
  }
  return config + "/vantrel/registry.sqlite3";
}

Connection::Connection(std::string path, sqlite::Database db)
    : path_(std::move(path)), db_(std::move(db)), pid_(::getpid()) {}

LSTATUS Connection::Fail(const char* what, int rc, LSTATUS code) const { return Fail(what, rc, db_.Message(), code); }

// The low byte of rc is the primary SQLite code, so extended codes are matched too: 1032 & 0xFF is
// 8, SQLITE_READONLY. These two cases override the code the caller passed in.
LSTATUS Connection::Fail(const char* what, int rc, const std::string& message, LSTATUS code) const {
  // What the caller can act on: a file it may not write, a disk with no room.
  if ((rc & 0xFF) == SQLITE_READONLY) code = ERROR_ACCESS_DENIED;
  if ((rc & 0xFF) == SQLITE_FULL) code = ERROR_DISK_FULL;
  const std::string line =
      std::string("registry: ") + what + " failed: " + sqlite3_errstr(rc) + " (" + message + ") in " + path_ + "\n";
  OutputDebugStringA(line.c_str());
  return code;
}

LSTATUS ThreadConnection(Connection*& connection) {
  connection = nullptr;
  std::unique_ptr<Connection>& slot = t_slot.connection;
  if (slot && slot->Owner() != ::getpid()) {
    slot->Abandon();
    slot.reset();
  }
  // The depth is tested first: replacing the connection inside a transaction would lose the
  // changes made so far.
  if (slot && slot->Db().Depth() == 0 && slot->Path() != StorePath()) slot.reset();
  if (!slot) {
    const LSTATUS status = Open(StorePath(), slot);
    if (status != ERROR_SUCCESS) return status;
  }
  connection = slot.get();
  return ERROR_SUCCESS;
}

WriteScope::WriteScope(Connection& c) : c_(c) {
  if (c_.Db().ReadOnly()) {
    const std::string line = "registry: cannot write to " + c_.Path() + ": it is open for reading only (" +
                             c_.Db().ReadOnlyReason() + ")\n";
    OutputDebugStringA(line.c_str());
    status_ = ERROR_ACCESS_DENIED;
    return;
  }
  // Reached only on a writable store. Otherwise transaction_ stays empty, and the status check at
  // the top of Commit keeps it from being dereferenced.
  transaction_.emplace(c_.Db());
  if (const int rc = transaction_->Status(); rc != SQLITE_OK)
    status_ = c_.Fail("begin", rc, transaction_->Error(), ERROR_CANTWRITE);
}

LSTATUS WriteScope::Commit() {
  if (status_ != ERROR_SUCCESS) return status_;
  const int rc = transaction_->Commit();
  if (rc != SQLITE_OK) status_ = c_.Fail("commit", rc, transaction_->Error(), ERROR_CANTWRITE);
  return status_;
}

ReadScope::ReadScope(Connection& c) : transaction_(c.Db()) {
  const int rc = transaction_.Status();
  // Misuse by the caller, not a fault of the store, so it gets its own code and no debug line.
  if (rc == SQLITE_MISUSE) {
    status_ = ERROR_INVALID_FUNCTION;
  } else if (rc != SQLITE_OK) {
    status_ = c.Fail("snapshot", rc, transaction_.Error(), ERROR_CANTREAD);
  }
}

std::int64_t NowFileTime() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::int64_t>(FileTimeToUInt64(now));
}

}  // namespace vantrel::registry
