// Busy handling between two connections to one file: a writer waits for the other's transaction
// by retrying, and one held past the timeout is reported busy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sqlite/sqlite.h"
#include "tests/sqlite/scratch_file.h"

namespace vantrel::sqlite {
namespace {

using testing::Insert;
using testing::KeyList;

class BusyConnections : public testing::ScratchFile {};

TEST_F(BusyConnections, ATransactionRetriesUntilTheOtherWriterCommits) {
  Database holder = Open();
  Database waiter = Open({.busyTimeoutMs = 60000, .writeAheadLog = true});
  // SQLite's own handler gives up at once and counts, so any waiting is the kit's retry, and the
  // test knows when the waiter has met the lock.
  std::atomic<int> busyAnswers = 0;
  sqlite3_busy_handler(
      waiter.Handle(),
      [](void* count, int) {
        ++*static_cast<std::atomic<int>*>(count);
        return 0;
      },
      &busyAnswers);

  Transaction held(holder);
  ASSERT_EQ(held.Status(), SQLITE_OK);
  ASSERT_EQ(Insert(holder, "first"), SQLITE_OK);

  int begun = -1;
  int written = -1;
  std::atomic<bool> done = false;
  std::thread second([&] {
    Transaction transaction(waiter);
    begun = transaction.Status();
    if (begun == SQLITE_OK) written = Insert(waiter, "second");
    if (written == SQLITE_OK) written = transaction.Commit();
    done = true;
  });
  while (busyAnswers == 0 && !done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(done) << "the second writer must wait for the first";
  EXPECT_EQ(held.Commit(), SQLITE_OK);
  second.join();

  EXPECT_GT(busyAnswers, 0);
  EXPECT_EQ(begun, SQLITE_OK);
  EXPECT_EQ(written, SQLITE_OK);
  EXPECT_EQ(Keys(), (KeyList{"first", "second"}));
}

TEST_F(BusyConnections, AWriterHeldPastTheTimeoutIsReportedAndTheConnectionGoesOn) {
  Database holder = Open();
  Database waiter = Open({.busyTimeoutMs = 50, .writeAheadLog = true});
  {
    Transaction held(holder);
    ASSERT_EQ(held.Status(), SQLITE_OK);
    Transaction refused(waiter);
    EXPECT_TRUE(IsBusy(refused.Status())) << refused.Status();
    EXPECT_FALSE(refused.Error().empty());
    EXPECT_EQ(refused.Commit(), refused.Status()) << "a commit of what never began repeats why";
    EXPECT_EQ(waiter.Depth(), 0);
  }
  ExpectWritesAgain(waiter, "after");
}

}  // namespace
}  // namespace vantrel::sqlite
