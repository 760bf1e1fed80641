// Several statements as one change, rolled back unless committed (see sqlite.h).
#pragma once

#include <string>

#include "platform/sqlite/database.h"

namespace vantrel::sqlite {

// The outermost transaction of a connection begins at once as its writer (BEGIN IMMEDIATE,
// retried while busy), so it never has to upgrade a read lock half-way; one begun while another
// is open is a savepoint inside it, which commits into it and rolls back alone. Ending the scope
// without Commit rolls back, so every early return leaves the file as it was.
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

  Database& db_;
  int status_ = SQLITE_OK;
  bool open_ = false;
  bool outermost_ = false;
  std::string error_;
};

}  // namespace vantrel::sqlite
