// A database file of the test's own, in a folder that goes when the test ends, with one table
// t(k TEXT PRIMARY KEY, v) to write rows into.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite.h"

namespace vantrel::sqlite::testing {

using KeyList = std::vector<std::string>;

// The keys in t as db sees them, in order.
inline KeyList KeysSeenBy(Database& db) {
  KeyList keys;
  Statement rows(db, "SELECT k FROM t ORDER BY k");
  int rc;
  while ((rc = rows.Step()) == SQLITE_ROW) keys.emplace_back(rows.Text(0));
  EXPECT_EQ(rc, SQLITE_DONE) << db.Message();
  return keys;
}

// One row in t; SQLITE_OK or the step's code.
inline int Insert(Database& db, const char* key) {
  Statement insert(db, "INSERT INTO t(k, v) VALUES(?, 1)");
  const int rc = insert.Bind(1, key).Step();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

class ScratchFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-sqlite-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    Database db = Open();
    ASSERT_EQ(db.Exec("CREATE TABLE t(k TEXT PRIMARY KEY, v)"), SQLITE_OK) << db.Message();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string Path() const { return (folder_ / "scratch.db").string(); }

  // A new connection to the file: write-ahead log, 5 s busy timeout, unless settings say otherwise.
  Database Open(OpenSettings settings = {.busyTimeoutMs = 5000, .writeAheadLog = true}) {
    Database db;
    std::string error;
    EXPECT_EQ(db.Open(Path(), settings, error), SQLITE_OK) << error;
    return db;
  }

  // The keys in t as a connection of its own sees them (what other processes see), in order.
  KeyList Keys() {
    Database db = Open();
    return KeysSeenBy(db);
  }

  // After a failure, db goes on: a change of its own begins, commits, and others see it.
  void ExpectWritesAgain(Database& db, const char* key) {
    Transaction next(db);
    ASSERT_EQ(next.Status(), SQLITE_OK) << next.Error();
    ASSERT_EQ(Insert(db, key), SQLITE_OK);
    ASSERT_EQ(next.Commit(), SQLITE_OK) << next.Error();
    const KeyList keys = Keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end());
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace vantrel::sqlite::testing
