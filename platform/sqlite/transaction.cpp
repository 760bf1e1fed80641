#include "platform/sqlite/transaction.h"

namespace vantrel::sqlite {

namespace {
// Nested savepoints may share a name: ROLLBACK TO and RELEASE act on the innermost.
constexpr const char* kSavepoint = "SAVEPOINT nested";
constexpr const char* kRelease = "RELEASE nested";
constexpr const char* kUndoSavepoint = "ROLLBACK TO nested";
}  // namespace

Transaction::Transaction(Database& db) : db_(db), outermost_(db.depth_ == 0) {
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
  // Often run at scope exit, with no one to report to: should it fail, the next begin on this
  // connection fails and says why.
  if (outermost_) {
    db_.Exec("ROLLBACK");
  } else {
    db_.Exec(kUndoSavepoint);
    db_.Exec(kRelease);  // even when the undo failed, so the savepoint does not linger
  }
}

int Transaction::Fail(int rc) {
  error_ = db_.Message();
  return rc;
}

}  // namespace vantrel::sqlite
