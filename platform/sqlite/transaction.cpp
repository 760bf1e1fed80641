#include "platform/sqlite/transaction.h"

namespace vantrel::sqlite {

namespace {
// Nested savepoints may share a name: ROLLBACK TO and RELEASE act on the innermost.
constexpr const char* kSavepoint = "SAVEPOINT nested";
constexpr const char* kRelease = "RELEASE nested";
constexpr const char* kUndoSavepoint = "ROLLBACK TO nested";
}  // namespace

Transaction::Transaction(Database& db) : db_(db), outermost_(db.depth_ == 0) {
  if (db_.reading_) {
    status_ = Fail(SQLITE_READONLY, "a read transaction is open");
    return;
  }
  // Back in autocommit with a transaction counted open: SQLite rolled it back after a failure, and
  // a savepoint now would begin a transaction of its own.
  if (!outermost_ && sqlite3_get_autocommit(db_.Handle()) != 0) {
    status_ = Fail(SQLITE_ABORT, "the enclosing transaction was rolled back after a failure");
    return;
  }
  const int rc = outermost_ ? db_.ExecRetryingBusy("BEGIN IMMEDIATE") : db_.Exec(kSavepoint);
  if (rc != SQLITE_OK) {
    status_ = Fail(rc);
    return;
  }
  open_ = true;
  ++db_.depth_;
}

int Transaction::Commit() {
  if (!open_) return status_ != SQLITE_OK ? status_ : SQLITE_MISUSE;
  // Rolled back by SQLite under this scope: "COMMIT" would fail too, but RELEASE would not see it.
  if (sqlite3_get_autocommit(db_.Handle()) != 0) {
    status_ = Fail(SQLITE_ABORT, "the transaction was rolled back after a failure");
    Rollback();
    return status_;
  }
  const int rc = db_.Exec(outermost_ ? "COMMIT" : kRelease);
  if (rc != SQLITE_OK) {
    status_ = Fail(rc);
    Rollback();
    return status_;
  }
  open_ = false;
  --db_.depth_;
  return SQLITE_OK;
}

void Transaction::Rollback() {
  if (!open_) return;
  open_ = false;
  --db_.depth_;
  // Nothing left to undo when SQLite has rolled the transaction back itself.
  if (sqlite3_get_autocommit(db_.Handle()) != 0) return;
  // Often run at scope exit, with no one to report to: should it fail, the next begin on this
  // connection fails and says why.
  if (outermost_) {
    db_.Exec("ROLLBACK");
  } else {
    db_.Exec(kUndoSavepoint);
    db_.Exec(kRelease);  // even when the undo failed, so the savepoint does not linger
  }
}

int Transaction::Fail(int rc) { return Fail(rc, db_.Message()); }

int Transaction::Fail(int rc, const std::string& message) {
  error_ = message;
  return rc;
}

ReadTransaction::ReadTransaction(Database& db) : db_(db) {
  if (db_.depth_ != 0) {
    status_ = SQLITE_MISUSE;
    error_ = "a transaction is open already";
    return;
  }
  // A deferred begin takes no lock; the first read takes the snapshot.
  status_ = RetryWhileBusy(db_.BusyTimeoutMs(), [&] {
    int rc = db_.Exec("BEGIN");
    if (rc == SQLITE_OK && (rc = db_.Exec("SELECT count(*) FROM sqlite_master")) != SQLITE_OK) {
      error_ = db_.Message();
      db_.Exec("ROLLBACK");
    } else if (rc != SQLITE_OK) {
      error_ = db_.Message();
    }
    return rc;
  });
  if (status_ != SQLITE_OK) return;
  error_.clear();
  open_ = true;
  db_.reading_ = true;
  ++db_.depth_;
}

ReadTransaction::~ReadTransaction() {
  if (!open_) return;
  db_.reading_ = false;
  --db_.depth_;
  db_.Exec("ROLLBACK");
}

}  // namespace vantrel::sqlite
