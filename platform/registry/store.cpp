#include "platform/registry/store.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/debugout.h"
#include "platform/base/systime.h"

namespace vantrel::registry {

namespace {

// Writers wait for each other this long before a call gives up.
constexpr int kBusyTimeoutMs = 60000;
constexpr int kSchemaVersion = 1;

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

bool MakeFolders(const std::string& file) {
  std::string::size_type at = 1;
  while ((at = file.find('/', at)) != std::string::npos) {
    const std::string folder = file.substr(0, at);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    ++at;
  }
  return true;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return ".";
}

// Runs sql (several statements allowed) once SQLite lets it; busy results beyond the busy
// handler's wait are retried until the same limit.
int ExecWithRetry(sqlite3* db, const char* sql) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  while (true) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) return rc;
    if (std::chrono::steady_clock::now() >= deadline) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

LSTATUS OpenFailure(const std::string& path, sqlite3* db, const char* what, int rc) {
  std::string line = "registry: cannot open " + path + ": " + what;
  line += db != nullptr ? std::string(": ") + sqlite3_errmsg(db) : std::string(": ") + sqlite3_errstr(rc);
  line += "\n";
  OutputDebugStringA(line.c_str());
  return ERROR_REGISTRY_IO_FAILED;
}

LSTATUS Open(const std::string& path, std::unique_ptr<Connection>& out) {
  if (!MakeFolders(path)) return OpenFailure(path, nullptr, "cannot make its folder", SQLITE_CANTOPEN);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  Database db(raw);
  if (rc != SQLITE_OK) return OpenFailure(path, db.get(), "open", rc);
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // WAL lets readers go on while one writer writes, and a killed writer's half-written
  // transaction is simply never seen; NORMAL sync is enough against killed processes.
  rc = ExecWithRetry(db.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  if (rc != SQLITE_OK) return OpenFailure(path, db.get(), "set up", rc);
  int version = 0;
  {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db.get(), "PRAGMA user_version", -1, &s, nullptr);
    PreparedStatement owner(s);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_BUSY) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (rc == SQLITE_ROW) {
      version = sqlite3_column_int(s, 0);
      rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) return OpenFailure(path, db.get(), "read", rc);
  }
  if (version > kSchemaVersion) return OpenFailure(path, db.get(), "newer store format", SQLITE_OK);
  if (version < kSchemaVersion) {
    rc = ExecWithRetry(db.get(), "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const LSTATUS status = OpenFailure(path, db.get(), "create tables", rc);
      sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      return status;
    }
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

Connection::Connection(std::string path, Database db) : path_(std::move(path)), db_(std::move(db)), pid_(::getpid()) {}

Connection::~Connection() { statements_.clear(); }

sqlite3_stmt* Connection::Prepare(const char* sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second.get();
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  statements_.emplace(sql, PreparedStatement(s));
  return s;
}

void Connection::Abandon() {
  for (auto& [sql, statement] : statements_) (void)statement.release();
  statements_.clear();
  (void)db_.release();
}

int Connection::Exec(const char* sql) { return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr); }

LSTATUS Connection::Fail(const char* what, int rc, LSTATUS code) const {
  std::string line = std::string("registry: ") + what + " failed: " + sqlite3_errstr(rc) + " (" +
                     sqlite3_errmsg(db_.get()) + ") in " + path_ + "\n";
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
  if (slot && slot->depth == 0 && slot->Path() != StorePath()) slot.reset();
  if (!slot) {
    const LSTATUS status = Open(StorePath(), slot);
    if (status != ERROR_SUCCESS) return status;
  }
  connection = slot.get();
  return ERROR_SUCCESS;
}

WriteScope::WriteScope(Connection& c) : c_(c), status_(ERROR_SUCCESS) {
  outermost_ = c_.depth == 0;
  const int rc = outermost_ ? ExecWithRetry(c_.Db(), "BEGIN IMMEDIATE") : c_.Exec("SAVEPOINT w");
  if (rc != SQLITE_OK) {
    status_ = c_.Fail("begin", rc, ERROR_CANTWRITE);
    return;
  }
  open_ = true;
  ++c_.depth;
}

WriteScope::~WriteScope() { Rollback(); }

LSTATUS WriteScope::Commit() {
  if (!open_) return status_ == ERROR_SUCCESS ? ERROR_CANTWRITE : status_;
  const int rc = outermost_ ? c_.Exec("COMMIT") : c_.Exec("RELEASE w");
  if (rc != SQLITE_OK) {
    const LSTATUS status = c_.Fail("commit", rc, ERROR_CANTWRITE);
    Rollback();
    return status;
  }
  open_ = false;
  --c_.depth;
  return ERROR_SUCCESS;
}

void WriteScope::Rollback() {
  if (!open_) return;
  open_ = false;
  --c_.depth;
  if (outermost_) {
    c_.Exec("ROLLBACK");
  } else {
    c_.Exec("ROLLBACK TO w");
    c_.Exec("RELEASE w");
  }
}

std::int64_t NowFileTime() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::int64_t>(FileTimeToUInt64(now));
}

}  // namespace vantrel::registry
