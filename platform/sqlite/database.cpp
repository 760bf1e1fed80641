#include "platform/sqlite/database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/sqlite/statement.h"

namespace vantrel::sqlite {

namespace {

// Every folder of file's path, from the top; false with errno set when one cannot be made.
bool MakeFolders(const std::string& file, unsigned mode) {
  std::string::size_type at = 1;
  while ((at = file.find('/', at)) != std::string::npos) {
    const std::string folder = file.substr(0, at);
    if (::mkdir(folder.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    ++at;
  }
  return true;
}

// SQLite's answers when the file, or its folder, cannot be written, or the disk is too full to
// map the write-ahead log's index: what the read-only fallback takes over from.
bool CannotWrite(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_FULL:
      return true;
    default:
      return rc == SQLITE_IOERR_SHMOPEN || rc == SQLITE_IOERR_SHMSIZE || rc == SQLITE_IOERR_SHMMAP;
  }
}

// What CannotWrite's answer means, in a few words.
std::string CauseOf(int rc) {
  if ((rc & 0xFF) == SQLITE_FULL || (rc & 0xFF) == SQLITE_IOERR) return "the disk is full";
  if (rc == SQLITE_READONLY_DIRECTORY || (rc & 0xFF) == SQLITE_CANTOPEN) return "its folder cannot be written";
  return "it cannot be written";
}

// Whether path's write-ahead log holds anything (or cannot be looked at, which counts as yes).
bool HasLog(const std::string& path) {
  struct stat log {};
  if (::stat((path + "-wal").c_str(), &log) != 0) return errno != ENOENT;
  return log.st_size > 0;
}

// The file as an SQLite URI that opens it immutable: read without locks or the log's index.
std::string ImmutableUri(const std::string& path) {
  // "file://" and an absolute path leave the authority empty, however many slashes follow.
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '%' || c == '?' || c == '#' || u < 0x21 || u >= 0x7F) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", u);
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

int RetryWhileBusy(int timeoutMs, const std::function<int()>& attempt) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    const int rc = attempt();
    if (!IsBusy(rc) || std::chrono::steady_clock::now() >= deadline) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int Database::Open(const std::string& path, const OpenSettings& settings, std::string& error) {
  statements_.clear();
  db_.reset();
  depth_ = 0;
  reading_ = false;
  readOnlyReason_.clear();
  busyTimeoutMs_ = settings.busyTimeoutMs;
  if (!MakeFolders(path, settings.folderMode)) {
    error = std::string("cannot make its folder: ") + std::strerror(errno);
    return SQLITE_CANTOPEN;
  }
  const int rc = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, settings, error);
  if (rc == SQLITE_OK) {
    // SQLite opens a file it may not write for reading by itself.
    if (ReadOnly()) readOnlyReason_ = "it cannot be written";
    return SQLITE_OK;
  }
  if (!settings.readOnlyFallback || !CannotWrite(rc) || ::access(path.c_str(), F_OK) != 0) return rc;
  std::string ignored;
  // Where the log's files are there, even read-only, SQLite reads the log through a private
  // copy of its index; where they are not and cannot be made, only a file whose log is empty
  // can be read, as immutable, since what a log held would go unseen.
  if (Connect(path, SQLITE_OPEN_READONLY, settings, ignored) == SQLITE_OK ||
      (!HasLog(path) && Connect(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, settings, ignored) ==
                            SQLITE_OK)) {
    readOnlyReason_ = CauseOf(rc) + ": " + sqlite3_errstr(rc);
    error.clear();
    return SQLITE_OK;
  }
  db_.reset();
  return rc;
}

int Database::Connect(const std::string& name, int flags, const OpenSettings& settings, std::string& error) {
  statements_.clear();
  db_.reset();
  if (settings.oneThread) flags |= SQLITE_OPEN_NOMUTEX;
  // The handle comes back even when the open fails, to carry the message; the owner closes it.
  int rc = sqlite3_open_v2(name.c_str(), db_.put(), flags, nullptr);
  if (rc != SQLITE_OK) {
    error = db_ ? Message() : std::string(sqlite3_errstr(rc));
    db_.reset();
    return rc;
  }
  sqlite3_extended_result_codes(db_.get(), 1);
  sqlite3_busy_timeout(db_.get(), busyTimeoutMs_);
  std::string setup;
  // A file open for reading keeps the journal it has.
  if (settings.writeAheadLog && !ReadOnly()) setup += "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
  if (settings.foreignKeys) setup += "PRAGMA foreign_keys=ON;";
  // The fallback must know now whether the file reads: the first read maps the log's index.
  if (settings.readOnlyFallback) setup += "PRAGMA user_version;";
  if (!setup.empty() && (rc = ExecRetryingBusy(setup.c_str())) != SQLITE_OK) {
    error = "cannot set it up: " + Message();
    db_.reset();
    return rc;
  }
  return SQLITE_OK;
}

bool Database::ReadOnly() const { return db_ && sqlite3_db_readonly(db_.get(), "main") == 1; }

std::string Database::Message() const { return db_ ? sqlite3_errmsg(db_.get()) : "no database is open"; }

int Database::Exec(const char* sql) { return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr); }

int Database::ExecRetryingBusy(const char* sql) {
  return RetryWhileBusy(busyTimeoutMs_, [&] { return Exec(sql); });
}

long long Database::Changes() const { return sqlite3_changes64(db_.get()); }

long long Database::LastInsertRowid() const { return sqlite3_last_insert_rowid(db_.get()); }

void Database::Abandon() {
  for (auto& [sql, statement] : statements_) static_cast<void>(statement.release());
  statements_.clear();
  static_cast<void>(db_.release());
  depth_ = 0;
  reading_ = false;
}

sqlite3_stmt* Database::Cached(const char* sql, int& rc) {
  rc = SQLITE_OK;
  if (auto it = statements_.find(sql); it != statements_.end()) return it->second.get();
  UniqueStatement statement;
  // Persistent: these live as long as the connection and are stepped again and again.
  rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, statement.put(), nullptr);
  if (rc != SQLITE_OK) return nullptr;
  sqlite3_stmt* s = statement.get();
  statements_.emplace(sql, std::move(statement));
  return s;
}

int ReadUserVersion(Database& db, int& version) {
  version = 0;
  // Prepared afresh on each attempt: reading the schema to prepare it can be what is busy.
  const int rc = RetryWhileBusy(db.BusyTimeoutMs(), [&] {
    Statement read(db, "PRAGMA user_version");
    const int step = read.Step();
    if (step == SQLITE_ROW) version = static_cast<int>(read.Int(0));
    return step;
  });
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace vantrel::sqlite
