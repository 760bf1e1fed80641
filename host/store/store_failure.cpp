/*
 * Turns SQLite result codes and lock contention into error lines that name a cause. Message text
 * is taken from what the caller kept of the failed call, else from the connection, else from the
 * code's general string. For a locked store, the file's device and inode are matched against
 * /proc/locks and the holder's command name is read from /proc. No state is kept between calls, so
 * a lock message describes the moment it is built, which may be later than the failed call.
 */
#include "host/store/store_failure.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vantrel::sidebar {

StoreFailure FailureOf(int rc) {
  if (sqlite::IsBusy(rc)) return StoreFailure::kLocked;
  // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xFF is 11, SQLITE_CORRUPT.
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return StoreFailure::kDamaged;
    case SQLITE_TOOBIG:
      return StoreFailure::kLimit;
    default:
      return StoreFailure::kOther;
  }
}

std::string SqliteMessage(const sqlite::Database& db, int rc) {
  if (db.IsOpen() && rc != SQLITE_OK && sqlite3_extended_errcode(db.Handle()) == rc) return db.Message();
  return sqlite3_errstr(rc);
}

std::string Cause(const sqlite::Database& db, int rc, const std::string& given) {
  if (given.empty() || given == sqlite3_errstr(SQLITE_OK)) return SqliteMessage(db, rc);
  return given;
}

std::optional<LockHolder> FindLockHolder(const std::string& path) {
  struct stat file {};
  if (stat(path.c_str(), &file) != 0) return std::nullopt;
  char device[64];
  // Must match the kernel's spelling, since the comparison below is on text: major 8, minor 1,
  // inode 1234 gives "08:01:1234".
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(file.st_dev), minor(file.st_dev),
                static_cast<unsigned long long>(file.st_ino));
  // Lines such as "1: POSIX  ADVISORY  WRITE 4711 08:01:1234 1073741824 1073741825"; a waiter's
  // has "->" after the number and holds nothing.
  std::ifstream locks("/proc/locks");
  std::optional<LockHolder> found;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, where;
    long pid = 0;
    if (!(fields >> number >> kind) || kind == "->" || kind != "POSIX") continue;
    if (!(fields >> advisory >> access >> pid >> where) || where != device) continue;
    if (pid <= 0 || pid == getpid()) continue;
    const bool writing = access == "WRITE";
    // A reader is held only until a writer turns up; once a writer is found, no later line
    // replaces it.
    if (found && (found->writing || !writing)) continue;
    found = LockHolder{static_cast<pid_t>(pid), writing, {}};
  }
  if (found) {
    // The process may have exited by now; the read then fails and the name stays empty, which
    // LockedMessage words with the pid alone.
    std::ifstream comm("/proc/" + std::to_string(found->pid) + "/comm");
    std::getline(comm, found->name);
  }
  return found;
}

std::string LockedMessage(const std::string& path) {
  std::string who = "another process";
  std::string doing = "is using it";
  if (const auto holder = FindLockHolder(path)) {
    const std::string pid = "pid " + std::to_string(holder->pid);
    who = holder->name == "sidebar" ? "another sidebar (" + pid + ")"
          : holder->name.empty()    ? "another process (" + pid + ")"
                                    : "another process (" + holder->name + ", " + pid + ")";
    doing = holder->writing ? "is writing to it" : "is reading it";
  }
  return "the sidebar store " + path + " is locked: " + who + " " + doing +
         "; nothing is wrong with it, try again once that has finished";
}

}  // namespace vantrel::sidebar
