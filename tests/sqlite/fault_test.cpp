// Transactions of the kit on a disk that fails: every write and sync of a change fails once (or
// the disk fills up from it on), and the file holds the old state or the new one, never a part,
// with the failure reported.
#include <gtest/gtest.h>

#include <string>

#include "platform/sqlite/sqlite.h"
#include "tests/sqlite/fault_vfs.h"
#include "tests/sqlite/scratch_file.h"

namespace vantrel::sqlite {
namespace {

using testing::Failure;
using testing::FaultVfs;
using testing::Insert;
using testing::KeyList;

class Faults : public testing::ScratchFile {
 protected:
  // The old state, in the journal mode of the case (a file keeps the mode it was last set to).
  void Reset() {
    Database db = Open(Settings());
    ASSERT_EQ(db.Exec(writeAheadLog_ ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE"), SQLITE_OK);
    ASSERT_EQ(db.Exec("DELETE FROM t; INSERT INTO t(k, v) VALUES('old', 1)"), SQLITE_OK) << db.Message();
  }
  OpenSettings Settings() const { return {.busyTimeoutMs = 5000, .writeAheadLog = writeAheadLog_}; }
  // What another process finds, with the plain VFS, and whether the file is whole.
  KeyList Found() {
    Database db = Open(Settings());
    Statement integrity(db, "PRAGMA integrity_check");
    EXPECT_EQ(integrity.Step(), SQLITE_ROW);
    EXPECT_EQ(integrity.Text(0), "ok");
    return testing::KeysSeenBy(db);
  }
  std::string Trace(Failure failure) const {
    return std::string(writeAheadLog_ ? "write-ahead log, " : "rollback journal, ") + testing::FailureName(failure);
  }

  bool writeAheadLog_ = false;
};

const KeyList kOldState = {"old"};
const KeyList kNewState = {"big", "new"};

// A change of several statements in savepoints, as the registry makes them: the old row goes, two
// rows come, one of them large enough to take pages of its own.
int Change(Database& db) {
  Transaction outer(db);
  if (outer.Status() != SQLITE_OK) return outer.Status();
  for (const char* sql : {"DELETE FROM t WHERE k = 'old'",
                          "INSERT INTO t(k, v) VALUES('new', 1)",
                          "INSERT INTO t(k, v) VALUES('big', zeroblob(20000))"}) {
    Transaction step(db);
    if (step.Status() != SQLITE_OK) return step.Status();
    if (const int rc = db.Exec(sql); rc != SQLITE_OK) return rc;
    if (const int rc = step.Commit(); rc != SQLITE_OK) return rc;
  }
  return outer.Commit();
}

TEST_F(Faults, EveryFailedWriteOrSyncIsReportedAndTheConnectionGoesOnAfterIt) {
  for (const bool log : {false, true}) {
    writeAheadLog_ = log;
    for (const Failure failure : {Failure::kIoErrorOnce, Failure::kDiskFull}) {
      SCOPED_TRACE(Trace(failure));
      const long points = testing::ForEachFaultPoint("a change, " + Trace(failure), [&](long n) {
        Reset();
        bool fired = false;
        {
          FaultVfs vfs;
          Database db = Open(Settings());
          vfs.Arm(failure, n);
          const int rc = Change(db);
          fired = vfs.Fired();
          vfs.Disarm();
          if (fired) {
            EXPECT_NE(rc, SQLITE_OK) << "write or sync " << n << " failed unreported";
            EXPECT_EQ(Found(), kOldState) << "write or sync " << n;
            // Once the disk is well again, the same connection makes the change.
            EXPECT_EQ(Change(db), SQLITE_OK) << "after write or sync " << n << ": " << db.Message();
          } else {
            EXPECT_EQ(rc, SQLITE_OK) << db.Message();
          }
        }
        EXPECT_EQ(Found(), kNewState) << "write or sync " << n;
        return fired;
      });
      EXPECT_GT(points, 2);
    }
  }
}

TEST_F(Faults, ADiskThatStaysFullWhileTheConnectionClosesLeavesTheOldState) {
  for (const bool log : {false, true}) {
    writeAheadLog_ = log;
    SCOPED_TRACE(Trace(Failure::kDiskFull));
    testing::ForEachFaultPoint("a change closed on a full disk, " + Trace(Failure::kDiskFull), [&](long n) {
      Reset();
      bool fired = false;
      int rc = SQLITE_OK;
      {
        FaultVfs vfs;
        Database db = Open(Settings());
        vfs.Arm(Failure::kDiskFull, n);
        rc = Change(db);
        fired = vfs.Fired();
      }
      EXPECT_EQ(Found(), rc == SQLITE_OK ? kNewState : kOldState) << "write " << n << " answered " << rc;
      return fired;
    });
  }
}

TEST_F(Faults, ASavepointAfterSqliteRolledTheTransactionBackPublishesNothing) {
  writeAheadLog_ = false;  // the journal is written as statements run, so they meet the fault
  Reset();
  FaultVfs vfs;
  {
    Database db = Open(Settings());
    Transaction outer(db);
    ASSERT_EQ(outer.Status(), SQLITE_OK);
    vfs.Arm(Failure::kIoErrorOnce, 1);
    EXPECT_NE(Insert(db, "first"), SQLITE_OK);
    ASSERT_TRUE(vfs.Fired());
    vfs.Disarm();
    // A caller that goes on after the failure, as a registrar script with optional steps does.
    {
      Transaction step(db);
      EXPECT_EQ(step.Status(), SQLITE_ABORT) << "a savepoint now would begin a transaction of its own";
      if (step.Status() == SQLITE_OK && Insert(db, "second") == SQLITE_OK) step.Commit();
    }
    EXPECT_NE(outer.Commit(), SQLITE_OK);
  }
  EXPECT_EQ(Found(), kOldState);
}

}  // namespace
}  // namespace vantrel::sqlite
