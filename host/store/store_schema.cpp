#include "host/store/store_schema.h"

#include "host/store/store_failure.h"
#include "platform/sqlite/sqlite.h"

namespace vantrel::sidebar {

namespace {

// The instances' columns, shared by a new store and the upgrade.
#define VANTREL_INSTANCES_COLUMNS                                                                 \
  "(name TEXT PRIMARY KEY, clsid TEXT NOT NULL, position INTEGER NOT NULL,"                       \
  " revision INTEGER NOT NULL DEFAULT 0, refusal TEXT, settings BLOB NOT NULL, refused BLOB);"

constexpr const char* kNewStore = "CREATE TABLE plugins(clsid TEXT PRIMARY KEY, title TEXT NOT NULL,"
                                  " description TEXT NOT NULL, icon TEXT NOT NULL);"
                                  "CREATE TABLE instances" VANTREL_INSTANCES_COLUMNS
                                  "PRAGMA user_version = 2;";

// Layout 1 to 2: the instances move into a table of the new shape, every row kept.
constexpr const char* kFrom1 = "CREATE TABLE instances_2" VANTREL_INSTANCES_COLUMNS
                               "INSERT INTO instances_2(name, clsid, position, settings)"
                               " SELECT name, clsid, position, settings FROM instances;"
                               "DROP TABLE instances;"
                               "ALTER TABLE instances_2 RENAME TO instances;"
                               "PRAGMA user_version = 2;";

#undef VANTREL_INSTANCES_COLUMNS

std::string Named(const std::string& path) { return "the sidebar store " + path; }

// The error line for a failed step of the setup.
std::string SetupError(const sqlite::Database& db, const std::string& path, int rc, const std::string& given) {
  switch (FailureOf(rc)) {
    case StoreFailure::kLocked:
      return LockedMessage(path);
    case StoreFailure::kDamaged:
      return Named(path) + " is damaged or is no database: " + Cause(db, rc, given);
    default:
      return "cannot set up " + Named(path) + ": " + Cause(db, rc, given);
  }
}

}  // namespace

bool PrepareLayout(sqlite::Database& db, const std::string& path, std::string& error) {
  // Reading the version is the first touch of the file's contents: a file that is not a database
  // fails here, before anything is written to it.
  int version = 0;
  int rc = sqlite::ReadUserVersion(db, version);
  if (rc != SQLITE_OK) {
    error = SetupError(db, path, rc, {});
    return false;
  }
  if (version > kSchemaVersion) {
    error = Named(path) + " comes from a newer sidebar (layout " + std::to_string(version) +
            "); this one reads layouts up to " + std::to_string(kSchemaVersion) + " and leaves it alone";
    return false;
  }
  if (version == kSchemaVersion) return true;

  sqlite::Transaction transaction(db);
  if (transaction.Status() != SQLITE_OK) {
    error = SetupError(db, path, transaction.Status(), transaction.Error());
    return false;
  }
  // Again inside the transaction: another process may have set the store up meanwhile.
  if ((rc = sqlite::ReadUserVersion(db, version)) != SQLITE_OK) {
    error = SetupError(db, path, rc, {});
    return false;
  }
  const char* upgrade = nullptr;
  if (version == 0) {
    sqlite::Statement count(db, "SELECT count(*) FROM sqlite_master");
    rc = count.Step();
    if (rc != SQLITE_ROW) {
      error = SetupError(db, path, rc, {});
      return false;
    }
    if (count.Int(0) != 0) {
      // Tables that are not ours: someone else's database, left alone.
      error = Named(path) + " is not a sidebar store (it holds other tables); set VANTREL_SIDEBAR_STORE to another file";
      return false;
    }
    upgrade = kNewStore;
  } else if (version == 1) {
    upgrade = kFrom1;
  }
  if (upgrade != nullptr && (rc = db.Exec(upgrade)) != SQLITE_OK) {
    error = SetupError(db, path, rc, {});
    return false;
  }
  if ((rc = transaction.Commit()) != SQLITE_OK) {
    error = SetupError(db, path, rc, transaction.Error());
    return false;
  }
  return true;
}

}  // namespace vantrel::sidebar
