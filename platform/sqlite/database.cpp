#include "platform/sqlite/database.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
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
  busyTimeoutMs_ = settings.busyTimeoutMs;
  if (!MakeFolders(path, settings.folderMode)) {
    error = std::string("cannot make its folder: ") + std::strerror(errno);
    return SQLITE_CANTOPEN;
  }
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (settings.oneThread) flags |= SQLITE_OPEN_NOMUTEX;
  // The handle comes back even when the open fails, to carry the message; the owner closes it.
  int rc = sqlite3_open_v2(path.c_str(), db_.put(), flags, nullptr);
  if (rc != SQLITE_OK) {
    error = db_ ? Message() : std::string(sqlite3_errstr(rc));
    db_.reset();
    return rc;
  }
  sqlite3_extended_result_codes(db_.get(), 1);
  sqlite3_busy_timeout(db_.get(), busyTimeoutMs_);
  std::string setup;
  if (settings.writeAheadLog) setup += "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
  if (settings.foreignKeys) setup += "PRAGMA foreign_keys=ON;";
  if (!setup.empty() && (rc = ExecRetryingBusy(setup.c_str())) != SQLITE_OK) {
    error = "cannot set it up: " + Message();
    db_.reset();
    return rc;
  }
  return SQLITE_OK;
}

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
