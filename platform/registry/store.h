// The store behind the registry calls: one SQLite connection per thread (internal).
//
// Per thread, because a RegistryTransaction belongs to the thread that opened it and the calls
// of other threads must not join it; SQLite's own locking then orders the threads' writes as it
// orders those of processes. A connection is reopened when the store's file name changes
// (outside a transaction) and after a fork, since a connection must not cross one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry/registry.h"
#include "platform/sqlite/sqlite.h"

namespace vantrel::registry {

// VANTREL_REGISTRY, or the XDG default.
std::string StorePath();

constexpr std::int64_t kClassesRootId = 1;
constexpr std::int64_t kCurrentUserId = 2;

class Connection {
 public:
  Connection(std::string path, sqlite::Database db);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& Path() const { return path_; }
  sqlite::Database& Db() { return db_; }
  pid_t Owner() const { return pid_; }

  // Writes one debug line about a failed step and returns code, or ERROR_ACCESS_DENIED for a
  // store that cannot be written and ERROR_DISK_FULL for a full disk. message is SQLite's, when
  // the connection's own has been replaced since (a failed commit, rolled back).
  LSTATUS Fail(const char* what, int rc, LSTATUS code) const;
  LSTATUS Fail(const char* what, int rc, const std::string& message, LSTATUS code) const;

  // The connection gives up its handle without closing it (after a fork).
  void Abandon() { db_.Abandon(); }

 private:
  std::string path_;
  sqlite::Database db_;
  pid_t pid_;
};

// The calling thread's connection to the current store, opened when needed.
LSTATUS ThreadConnection(Connection*& connection);

// A statement from the connection's cache, reset and unbound again when the scope ends. sql must
// be a string literal (cached by its address).
class Query : public sqlite::Statement {
 public:
  Query(Connection& c, const char* sql) : Statement(c.Db(), sql, kCached) {}
};

// One change: a transaction of its own, or a savepoint inside the thread's open transaction.
// Rolled back unless committed. On a store open for reading only it fails at once with
// ERROR_ACCESS_DENIED and a debug line naming the file.
class WriteScope {
 public:
  explicit WriteScope(Connection& c);
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  LSTATUS Status() const { return status_; }
  LSTATUS Commit();

 private:
  Connection& c_;
  std::optional<sqlite::Transaction> transaction_;  // none on a read-only store
  LSTATUS status_ = ERROR_SUCCESS;
};

// One snapshot of the store for the thread's reads (see RegistrySnapshot).
class ReadScope {
 public:
  explicit ReadScope(Connection& c);
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

  LSTATUS Status() const { return status_; }

 private:
  sqlite::ReadTransaction transaction_;
  LSTATUS status_ = ERROR_SUCCESS;
};

// The thread's current file time, for keys' last-write times.
std::int64_t NowFileTime();

}  // namespace vantrel::registry
