// A connection to one SQLite file, with the statements it keeps prepared (see sqlite.h).
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/sqlite/owners.h"

namespace vantrel::sqlite {

// SQLITE_BUSY or SQLITE_LOCKED, plain or extended: another connection holds what this one needs.
inline bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

// Calls attempt until it answers something other than busy or timeoutMs have passed since the
// first call; its last answer. For the busy results SQLite gives without waiting in its own
// handler (it skips the handler where waiting could deadlock, and for some WAL locks).
int RetryWhileBusy(int timeoutMs, const std::function<int()>& attempt);

struct OpenSettings {
  // How long a call waits for other connections' locks, in SQLite's busy handler and then in
  // RetryWhileBusy, before it reports busy.
  int busyTimeoutMs = 5000;
  // The missing folders of the path are made with this mode (less the umask).
  unsigned folderMode = 0777;
  // One thread at a time uses the connection (SQLITE_OPEN_NOMUTEX): no per-call mutex.
  bool oneThread = false;
  // A write-ahead log with NORMAL sync: readers go on while one writer writes, and a killed
  // writer's half-written transaction is never seen.
  bool writeAheadLog = false;
  bool foreignKeys = false;
  // When the file cannot be written, or its folder cannot hold the write-ahead log's files, or
  // the disk is too full to map the log's index: open it for reading only rather than fail, so
  // that what is stored can still be read. Open then reads the file once to find out.
  bool readOnlyFallback = false;
};

class Database {
 public:
  Database() = default;
  Database(Database&&) = default;
  Database& operator=(Database&&) = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() = default;

  // Opens path read-write, creating the file and its folders when missing, with extended
  // result codes on. Only the write-ahead-log setting (and the read-only fallback) touch the
  // file's contents here; without them, a file that is no database is first found out by the
  // caller's first statement. SQLITE_OK, or the error code with error set to what went wrong;
  // what was open before is closed either way.
  int Open(const std::string& path, const OpenSettings& settings, std::string& error);
  bool IsOpen() const { return static_cast<bool>(db_); }
  // Open for reading only: the file could not be written (SQLite then opens it so by itself) or
  // the read-only fallback took over. Every write fails with SQLITE_READONLY.
  bool ReadOnly() const;
  // Why the connection reads only, in a few words ("the disk is full: disk I/O error"); empty
  // when it can write.
  const std::string& ReadOnlyReason() const { return readOnlyReason_; }

  sqlite3* Handle() const { return db_.get(); }
  int BusyTimeoutMs() const { return busyTimeoutMs_; }
  // SQLite's message for the connection's last call; read it before the next one.
  std::string Message() const;

  // Runs sql (several statements allowed) without results; the result code.
  int Exec(const char* sql);
  // The same, retried while busy up to the busy timeout.
  int ExecRetryingBusy(const char* sql);

  // Rows changed by the last INSERT, UPDATE or DELETE; the rowid of the last INSERT.
  long long Changes() const;
  long long LastInsertRowid() const;

  // Open transactions and savepoints (Transaction and ReadTransaction keep the count).
  int Depth() const { return depth_; }
  // A ReadTransaction is open: its snapshot is what every statement sees, and no Transaction
  // begins inside it.
  bool Reading() const { return reading_; }

  // Gives up the connection and its statements without closing them: for a child after fork,
  // where they belong to the parent.
  void Abandon();

 private:
  friend class Statement;
  friend class Transaction;
  friend class ReadTransaction;

  // One attempt of Open: the connection under name with flags, set up as settings say.
  int Connect(const std::string& name, int flags, const OpenSettings& settings, std::string& error);

  // The statement kept for sql, prepared on first use; null with rc set when it does not prepare.
  sqlite3_stmt* Cached(const char* sql, int& rc);

  UniqueDatabase db_;
  // Declared after db_, so the statements are finalized before the connection closes.
  std::unordered_map<const char*, UniqueStatement> statements_;
  int busyTimeoutMs_ = 0;
  int depth_ = 0;
  bool reading_ = false;
  std::string readOnlyReason_;
};

// The file's PRAGMA user_version (0 for a new file), retried while busy. Being a read, it is how
// a caller learns that a file is no database before anything writes to it.
int ReadUserVersion(Database& db, int& version);

}  // namespace vantrel::sqlite
