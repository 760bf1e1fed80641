// The store behind the registry calls: one SQLite connection per thread (internal).
//
// Per thread, because a RegistryTransaction belongs to the thread that opened it and the calls
// of other threads must not join it; SQLite's own locking then orders the threads' writes as it
// orders those of processes. A connection is reopened when the store's file name changes
// (outside a transaction) and after a fork, since a connection must not cross one.
#pragma once

#include <sys/types.h>

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/registry/registry.h"
#include "platform/registry/sqlite_owners.h"

namespace vantrel::registry {

// VANTREL_REGISTRY, or the XDG default.
std::string StorePath();

constexpr std::int64_t kClassesRootId = 1;
constexpr std::int64_t kCurrentUserId = 2;

class Connection {
 public:
  Connection(std::string path, Database db);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& Path() const { return path_; }
  sqlite3* Db() const { return db_.get(); }
  pid_t Owner() const { return pid_; }
  int depth = 0;  // open write scopes (transactions and savepoints)

  // A prepared statement for sql, which must be a string literal (cached by its address).
  sqlite3_stmt* Prepare(const char* sql);
  // Executes a statement without results; the SQLite result code.
  int Exec(const char* sql);

  // Writes one debug line about a failed step and returns code.
  LSTATUS Fail(const char* what, int rc, LSTATUS code) const;

  // The connection gives up its handle without closing it (after a fork).
  void Abandon();

 private:
  std::string path_;
  Database db_;
  pid_t pid_;
  std::unordered_map<const char*, PreparedStatement> statements_;
};

// The calling thread's connection to the current store, opened when needed.
LSTATUS ThreadConnection(Connection*& connection);

// A statement from the connection's cache, reset and unbound again when the scope ends.
class Query {
 public:
  Query(Connection& c, const char* sql) : c_(c), s_(c.Prepare(sql)) {}
  ~Query() {
    if (s_ != nullptr) {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  bool Ok() const { return s_ != nullptr; }
  Query& Bind(int i, std::int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Query& Bind(int i, std::string_view text) {
    sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Query& BindBlob(int i, const void* data, std::size_t bytes) {
    if (bytes == 0) {
      sqlite3_bind_zeroblob(s_, i, 0);
    } else {
      sqlite3_bind_blob(s_, i, data, static_cast<int>(bytes), SQLITE_TRANSIENT);
    }
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return s_ == nullptr ? SQLITE_ERROR : sqlite3_step(s_); }
  std::int64_t Int(int column) const { return sqlite3_column_int64(s_, column); }
  std::string_view Text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
    return p == nullptr ? std::string_view() : std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, column)));
  }
  const void* Blob(int column) const { return sqlite3_column_blob(s_, column); }
  std::size_t Bytes(int column) const { return static_cast<std::size_t>(sqlite3_column_bytes(s_, column)); }
  Connection& Owner() const { return c_; }

 private:
  Connection& c_;
  sqlite3_stmt* s_;
};

// One change: a transaction of its own, or a savepoint inside the thread's open transaction.
// Rolled back unless committed.
class WriteScope {
 public:
  explicit WriteScope(Connection& c);
  ~WriteScope();
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  LSTATUS Status() const { return status_; }
  LSTATUS Commit();
  void Rollback();

 private:
  Connection& c_;
  LSTATUS status_;
  bool open_ = false;
  bool outermost_ = false;
};

// The thread's current file time, for keys' last-write times.
std::int64_t NowFileTime();

}  // namespace vantrel::registry
