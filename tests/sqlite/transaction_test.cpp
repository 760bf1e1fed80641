// Transactions of the kit: an early return rolls back, savepoints nest, a failed commit leaves
// nothing behind and keeps its message.
#include "platform/sqlite/transaction.h"

#include <gtest/gtest.h>

#include "tests/sqlite/scratch_file.h"

namespace vantrel::sqlite {
namespace {

using testing::Insert;
using testing::KeyList;
using testing::KeysSeenBy;

class Transactions : public testing::ScratchFile {};

// Writes a, then b, as one change; stops between them when asked, as a caller does on an error.
int WriteTwo(Database& db, bool stopHalfWay) {
  Transaction transaction(db);
  if (transaction.Status() != SQLITE_OK) return transaction.Status();
  if (const int rc = Insert(db, "a"); rc != SQLITE_OK) return rc;
  if (stopHalfWay) return SQLITE_ABORT;
  if (const int rc = Insert(db, "b"); rc != SQLITE_OK) return rc;
  return transaction.Commit();
}

TEST_F(Transactions, AnEarlyReturnRollsBackAndACommitKeepsEverything) {
  struct Case {
    bool stopHalfWay;
    int result;
    KeyList kept;
  };
  const Case cases[] = {{true, SQLITE_ABORT, {}}, {false, SQLITE_OK, {"a", "b"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stopHalfWay ? "stopped half-way" : "run through");
    ASSERT_EQ(Open().Exec("DELETE FROM t"), SQLITE_OK);
    Database db = Open();
    EXPECT_EQ(WriteTwo(db, c.stopHalfWay), c.result);
    EXPECT_EQ(db.Depth(), 0);
    EXPECT_EQ(KeysSeenBy(db), c.kept) << "undone, not merely unseen by others";
    EXPECT_EQ(Keys(), c.kept);
    // Nothing is left open: the connection begins its next change as if new.
    Transaction next(db);
    EXPECT_EQ(next.Status(), SQLITE_OK) << next.Error();
  }
}

TEST_F(Transactions, NestedOnesAreSavepointsThatOnlyTheOutermostPublishes) {
  Database db = Open();
  Transaction outer(db);
  ASSERT_EQ(outer.Status(), SQLITE_OK);
  ASSERT_EQ(Insert(db, "outer"), SQLITE_OK);
  {
    Transaction dropped(db);
    ASSERT_EQ(dropped.Status(), SQLITE_OK);
    EXPECT_EQ(db.Depth(), 2);
    ASSERT_EQ(Insert(db, "dropped"), SQLITE_OK);
  }
  {
    Transaction kept(db);
    ASSERT_EQ(Insert(db, "kept"), SQLITE_OK);
    ASSERT_EQ(kept.Commit(), SQLITE_OK);
    EXPECT_EQ(kept.Commit(), SQLITE_MISUSE) << "once only";
  }
  EXPECT_EQ(KeysSeenBy(db), (KeyList{"kept", "outer"}));
  EXPECT_EQ(Keys(), KeyList{}) << "an inner commit hands its changes to the outer transaction only";
  ASSERT_EQ(outer.Commit(), SQLITE_OK);
  EXPECT_EQ(Keys(), (KeyList{"kept", "outer"}));
}

TEST_F(Transactions, AFailedCommitRollsBackAndKeepsSqlitesReason) {
  Database db = Open({.busyTimeoutMs = 5000, .foreignKeys = true});
  // A deferred reference is checked only at COMMIT, so that is where this change fails.
  ASSERT_EQ(db.Exec("CREATE TABLE child(parent TEXT REFERENCES t(k) DEFERRABLE INITIALLY DEFERRED)"), SQLITE_OK);
  {
    Transaction transaction(db);
    ASSERT_EQ(Insert(db, "a"), SQLITE_OK);
    ASSERT_EQ(db.Exec("INSERT INTO child VALUES('nobody')"), SQLITE_OK);
    EXPECT_EQ(transaction.Commit(), SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_NE(transaction.Error().find("FOREIGN KEY constraint failed"), std::string::npos) << transaction.Error();
    EXPECT_EQ(db.Depth(), 0) << "rolled back at once, not at the end of the scope";
    EXPECT_EQ(KeysSeenBy(db), KeyList{});
  }
  ExpectWritesAgain(db, "b");
  EXPECT_EQ(Keys(), KeyList{"b"});
}

}  // namespace
}  // namespace vantrel::sqlite
