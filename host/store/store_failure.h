// What went wrong with the sidebar's store, in words that name the cause: a store that another
// process holds is locked (and says who holds it when the system tells), never "damaged"; only a
// file SQLite cannot read as a database is damaged; and no message is SQLite's "not an error".
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "platform/sqlite/database.h"

namespace vantrel::sidebar {

// Why the store's last call failed.
enum class StoreFailure {
  kNone,
  kLocked,   // another connection holds the store past the wait
  kChanged,  // a save whose revision is no longer the stored one: changed elsewhere meanwhile
  kMissing,  // no instance of that name
  kTaken,    // an instance of that name exists already
  kLimit,    // past one of the store's bounds; nothing was written
  kDamaged,  // the file is not a database SQLite can read
  kOther,    // anything else (a read-only file, a full disk, ...)
};

// The failure kind of an SQLite result code.
StoreFailure FailureOf(int rc);

// SQLite's message for rc on db: the connection's own when it is about rc, else the code's
// general text (so a failure the connection did not record never reads "not an error").
std::string SqliteMessage(const sqlite::Database& db, int rc);
// given (a message kept from the failed call), unless it is empty or says only "not an error";
// else SqliteMessage(db, rc).
std::string Cause(const sqlite::Database& db, int rc, const std::string& given);

// "the sidebar store PATH is locked: another sidebar (pid 41) is writing to it; ...".
std::string LockedMessage(const std::string& path);

// The process holding a lock on the file at path, from /proc/locks, other than this one; a
// writer's lock before a reader's.
struct LockHolder {
  pid_t pid = 0;
  bool writing = false;
  std::string name;  // its command name, empty when unknown
};
std::optional<LockHolder> FindLockHolder(const std::string& path);

}  // namespace vantrel::sidebar
