// Test support: an SQLite VFS that fails a chosen write or sync, to show what a store does when
// its disk fails under it.
//
// A shim over the default VFS: while a FaultVfs lives it is the process's default, so every
// connection opened meanwhile (the registry's, the sidebar store's) goes through it, and it
// forwards everything to the VFS that was the default before. While armed it counts the writes
// and syncs made to any file (database, rollback journal, write-ahead log; the shared-memory
// index is not written through the VFS) and fails the chosen one. One FaultVfs at a time; its
// counters may be read from any thread.
#pragma once

#include <functional>
#include <string>

namespace vantrel::sqlite::testing {

enum class Failure {
  kIoErrorOnce,  // the at-th write or sync fails with an I/O error; the rest go through
  kDiskFull,     // the at-th write and every later one fail with SQLITE_FULL; syncs go through
};

const char* FailureName(Failure failure);

class FaultVfs {
 public:
  FaultVfs();
  // Puts the previous default back. Every connection opened through the shim must be closed.
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // Counts from now, failing the at-th counted call (from 1) as failure says.
  void Arm(Failure failure, long at);
  // Stops counting and failing (the disk is freed).
  void Disarm();
  // Whether the chosen call came since Arm, so the failure was reported to SQLite.
  bool Fired() const;
  // Calls counted since Arm.
  long Counted() const;
};

// Calls attempt(n) for n = 1, 2, ... for as long as the n-th call came during it (attempt
// returns whether the fault fired), so every write and sync of the operation fails once; stops
// with a test failure past limit. The number of attempts in which the fault fired, which is also
// recorded as the test's property "fault points: " + what.
long ForEachFaultPoint(const std::string& what, const std::function<bool(long n)>& attempt, long limit = 20000);

// What SQLite's integrity check says of the file ("ok" when it is whole), opened as the next
// process would open it; call it with no FaultVfs alive, so the plain VFS reads it.
std::string IntegrityOf(const std::string& path);

}  // namespace vantrel::sqlite::testing
