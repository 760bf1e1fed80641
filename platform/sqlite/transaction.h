// Several statements as one change, rolled back unless committed; reads from one snapshot
// (see sqlite.h).
#pragma once

#include <string>

#include "platform/sqlite/database.h"

namespace vantrel::sqlite {

// The outermost transaction of a connection begins at once as its writer (BEGIN IMMEDIATE,
// retried while busy), so it never has to upgrade a read lock half-way; one begun while another
// is open is a savepoint inside it, which commits into it and rolls back alone. Ending the scope
// without Commit rolls back, so every early return leaves the file as it was. SQLite itself rolls
// a whole transaction back on some failures (a full disk, an I/O error): a savepoint begun after
// that fails with SQLITE_ABORT rather than start a transaction of its own that would publish half
// of the change; so does one begun inside a ReadTransaction (SQLITE_READONLY).
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction() { Rollback(); }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // SQLITE_OK when the transaction began (busy when another writer held on past the timeout).
  int Status() const { return status_; }
  // Makes the changes visible, or hands them to the enclosing transaction. Once only: a failed
  // commit has rolled everything back, a second call is SQLITE_MISUSE.
  int Commit();
  // Undoes the changes now, rather than when the scope ends.
  void Rollback();
  // SQLite's message for a failed begin or commit (kept, since the rollback after it replaces it).
  const std::string& Error() const { return error_; }

 private:
  int Fail(int rc);
  int Fail(int rc, const std::string& message);

  Database& db_;
  int status_ = SQLITE_OK;
  bool open_ = false;
  bool outermost_ = false;
  std::string error_;
};

// Every statement of the connection sees the file as it was when the scope began, until it ends,
// while other connections go on writing (in the write-ahead log). Begins with a read, retried
// while busy up to the busy timeout, so the snapshot is taken at once. Only on a connection with
// no transaction open; nothing is written inside it.
class ReadTransaction {
 public:
  explicit ReadTransaction(Database& db);
  ~ReadTransaction();
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

  // SQLITE_OK when the snapshot was taken; SQLITE_MISUSE inside another transaction.
  int Status() const { return status_; }
  const std::string& Error() const { return error_; }

 private:
  Database& db_;
  int status_ = SQLITE_OK;
  bool open_ = false;
  std::string error_;
};

}  // namespace vantrel::sqlite
