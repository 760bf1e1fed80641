// Statements of the kit: failures are reported with their own code and stop the statement,
// cached statements come back fresh, and the readers for outside data hold to their bounds.
#include "platform/sqlite/statement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tests/sqlite/scratch_file.h"

namespace vantrel::sqlite {
namespace {

using testing::KeyList;
using testing::KeysSeenBy;

// The fixture adds no members of its own, so each test gets its database through the inherited
// Open().
class Statements : public testing::ScratchFile {};

TEST_F(Statements, AFailureIsReportedWithItsCodeAndTheStatementDoesNotRun) {
  struct Case {
    const char* name;
    const char* sql;
    std::function<void(Statement&)> bind;
    int code;
    const char* message;
  };
  // The first three cases fail while preparing or binding, the last one only when the row is
  // inserted. In the first, the binder runs on a statement that could not be prepared, so it also
  // shows that Bind keeps the earlier error.
  const Case cases[] = {
      {"no such table", "INSERT INTO missing VALUES(?)", [](Statement& s) { s.Bind(1, "x"); }, SQLITE_ERROR,
       "no such table: missing"},
      // Run anyway, this would store a row with a NULL key.
      {"parameter past the last", "INSERT INTO t(k, v) VALUES(?, 1)", [](Statement& s) { s.Bind(2, "x"); },
       SQLITE_RANGE, "column index out of range"},
      {"text past the length limit", "INSERT INTO t(k, v) VALUES(?, 1)",
       [](Statement& s) { s.Bind(1, std::string(65, 'x')); }, SQLITE_TOOBIG, "too big"},
      {"key taken", "INSERT INTO t(k, v) VALUES(?, 2)", [](Statement& s) { s.Bind(1, "taken"); },
       SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: t.k"},
  };
  Database db = Open();
  // The limit is set on this one connection. At 64 bytes, the 65-character text of the third case
  // is one byte too long and is refused when it is bound.
  sqlite3_limit(db.Handle(), SQLITE_LIMIT_LENGTH, 64);
  // This row is what the "key taken" case collides with, and it must be the only key left after
  // each case.
  ASSERT_EQ(testing::Insert(db, "taken"), SQLITE_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Statement statement(db, c.sql);
    c.bind(statement);
    EXPECT_EQ(statement.Step(), c.code);
    EXPECT_NE(db.Message().find(c.message), std::string::npos) << db.Message();
    // A bad prepare or bind shows in Status() before the step, and Step() returns that code
    // without running. The key conflict leaves Status() at SQLITE_OK, because only the insert
    // itself can find it.
    EXPECT_EQ(statement.Status() == SQLITE_OK, c.code == SQLITE_CONSTRAINT_PRIMARYKEY) << "failed before the step";
    EXPECT_EQ(KeysSeenBy(db), KeyList{"taken"});
  }
}

TEST_F(Statements, ACachedStatementComesBackResetAndUnbound) {
  Database db = Open();
  for (const char* key : {"a", "b"}) ASSERT_EQ(testing::Insert(db, key), SQLITE_OK);
  // All three blocks below use this SQL with Statement::kCached, so the later ones would show any
  // binding or open row left by an earlier one.
  static constexpr const char* kFrom = "SELECT k FROM t WHERE k >= ? ORDER BY k";
  {
    Statement rows(db, kFrom, Statement::kCached);
    ASSERT_EQ(rows.Bind(1, "a").Step(), SQLITE_ROW);
    EXPECT_EQ(rows.Text(0), "a");
  }  // left standing on its first row, its read still open
  // The second connection writes while the first one's Statement is already out of scope, so this
  // row can serve to tell a fresh read from an old one.
  Database other = Open();
  EXPECT_EQ(testing::Insert(other, "c"), SQLITE_OK) << other.Message();
  {
    Statement rows(db, kFrom, Statement::kCached);
    // With nothing bound, `k >= NULL` is NULL for each row and no row qualifies. Had the "a" from
    // the first block survived, this step would return a row.
    EXPECT_EQ(rows.Step(), SQLITE_DONE) << "the parameter was cleared: NULL matches nothing";
  }
  {
    Statement rows(db, kFrom, Statement::kCached);
    // SQLite refuses to bind to a statement that has been stepped and not reset, so this also
    // needs the reset. Of the keys a, b and c, the bound "b" selects b and then c.
    ASSERT_EQ(rows.Bind(1, "b").Step(), SQLITE_ROW);
    EXPECT_EQ(rows.Text(0), "b");
    ASSERT_EQ(rows.Step(), SQLITE_ROW);
    EXPECT_EQ(rows.Text(0), "c") << "a fresh read sees the other connection's row";
  }
}

TEST_F(Statements, EmptyTextAndBytesAreStoredAsValuesNotNull) {
  Database db = Open();
  // The two plain markers are parameters 1 and 2, and ?2 reads the second again, so length()
  // measures the same blob that typeof() names.
  Statement types(db, "SELECT typeof(?), typeof(?), length(?2)");
  // A default-made view or span has a null data pointer, which SQLite's own bind calls would store
  // as NULL. The expected type names show that the values stay empty text and an empty blob.
  ASSERT_EQ(types.Bind(1, std::string_view()).Bind(2, std::span<const std::uint8_t>()).Step(), SQLITE_ROW);
  EXPECT_EQ(types.Text(0), "text");
  EXPECT_EQ(types.Text(1), "blob");
  EXPECT_EQ(types.Int(2), 0);
}

TEST_F(Statements, BoundedReadersRefuseOtherTypesAndLongerValues) {
  struct Case {
    const char* value;  // an SQL expression
    bool asText;        // read with TextWithin, else with BlobWithin
    std::optional<std::size_t> bytes;  // what comes back; nullopt when refused
  };
  // The bound is 3 bytes, so each kind has a value of exactly 3 that passes and one of 4 that is
  // refused. NULL differs by reader: refused as text, but an empty result as bytes. A number is
  // refused by both, not converted.
  const Case cases[] = {
      {"'abc'", true, 3},          {"'abcd'", true, std::nullopt}, {"''", true, 0},
      {"x'616263'", true, std::nullopt}, {"123", true, std::nullopt},   {"NULL", true, std::nullopt},
      {"x'000102'", false, 3},     {"NULL", false, 0},             {"x'00010203'", false, std::nullopt},
      {"'abc'", false, std::nullopt},    {"1.5", false, std::nullopt},
  };
  Database db = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.asText ? " as text" : " as bytes"));
    const std::string sql = std::string("SELECT ") + c.value;
    Statement row(db, sql.c_str());
    ASSERT_EQ(row.Step(), SQLITE_ROW) << db.Message();
    // It stays nullopt when the reader refuses, which keeps a refusal apart from an accepted value
    // of zero bytes.
    std::optional<std::size_t> bytes;
    if (c.asText) {
      if (const auto text = row.TextWithin(0, 3)) bytes = text->size();
    } else if (const auto blob = row.BlobWithin(0, 3)) {
      bytes = blob->size();
    }
    EXPECT_EQ(bytes, c.bytes);
  }
}

}  // namespace
}  // namespace vantrel::sqlite
