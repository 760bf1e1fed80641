// The sidebar's store: instances and plug-ins kept across opens, a save cut short by a killed
// host, files that are not stores left untouched, a store of the first layout brought up to date,
// saves that carry their revision, bounds checked before writing, and locks called locks.
#include "host/store/store.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "tests/host/host_fixture.h"

namespace vantrel::sidebar {
namespace {

using Bytes = std::vector<std::uint8_t>;

class StoreTest : public testing::SidebarTest {
 protected:
  // Each call makes a connection of its own to the fixture's store file, so two open results stand
  // for two sidebars. A failed open is only noted, as a fatal assertion cannot be used in a
  // function that returns a value; the caller then holds null.
  std::unique_ptr<Store> Open() {
    std::string error;
    auto store = Store::Open(StorePath().string(), error);
    EXPECT_TRUE(store) << error;
    return store;
  }
};

TEST_F(StoreTest, KeepsInstancesInOrderWithTheirSettingsAcrossOpens) {
  {
    // The inner block closes this store before the next open, so what is read below comes from the
    // file. "b" is added before "a" to tell the order of adding from the order of names.
    auto store = Open();
    ASSERT_TRUE(store->AddInstance("b", "{1}", Bytes{1, 2, 3}));
    ASSERT_TRUE(store->AddInstance("a", "{2}", Bytes{}));
    ASSERT_TRUE(store->SaveSettings("a", Bytes{9}));
    EXPECT_FALSE(store->AddInstance("a", "{3}", Bytes{})) << "a name is taken once";
    ASSERT_TRUE(store->PutPlugin({"{2}", "Two", "the second", "two.so,1"}));
  }
  auto store = Open();
  std::vector<InstanceRecord> instances;
  ASSERT_TRUE(store->Instances(instances));
  ASSERT_EQ(instances.size(), 2u);
  EXPECT_EQ(instances[0].name, "b");
  EXPECT_EQ(instances[0].settings, (Bytes{1, 2, 3}));
  EXPECT_EQ(instances[1].name, "a");
  EXPECT_EQ(instances[1].settings, (Bytes{9}));
  DisplayPlugin plugin;
  // FindPlugin answers in two parts: its return value says whether the lookup worked, and found
  // says whether there is such a plug-in.
  bool found = false;
  ASSERT_TRUE(store->FindPlugin("{2}", plugin, found));
  EXPECT_TRUE(found);
  EXPECT_EQ(plugin.title, "Two");
  // Saving under an unknown name fails; it does not add an instance.
  EXPECT_FALSE(store->SaveSettings("missing", Bytes{1}));
}

TEST_F(StoreTest, AHostKilledDuringASaveLeavesThePreviousSettings) {
  {
    auto store = Open();
    ASSERT_TRUE(store->AddInstance("panel", "{1}", Bytes{1, 1, 1}));
  }
  // The parent's store is closed before the fork because an SQLite connection must not be carried
  // into a child process. The child opens its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto store = Store::Open(StorePath().string(), error);
    // The callback runs inside the save, before its commit. SIGKILL cannot be caught, so neither a
    // destructor nor a rollback runs in the child, and the next open has to cope with whatever the
    // save left on disk.
    if (store) store->SaveSettings("panel", Bytes(1000, 7), [] { raise(SIGKILL); });
    // _exit skips the exit handlers and buffered output the child inherited from the test program.
    // Getting here also fails the test, as the parent expects a death by signal.
    _exit(0);  // not reached when the save got as far as its commit
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die inside the save";

  auto store = Open();
  std::vector<InstanceRecord> instances;
  ASSERT_TRUE(store->Instances(instances));
  ASSERT_EQ(instances.size(), 1u);
  // The 1000 bytes of 7 must have left no trace, neither whole nor in part.
  EXPECT_EQ(instances[0].settings, (Bytes{1, 1, 1}));
  EXPECT_TRUE(store->SaveSettings("panel", Bytes{2})) << "the store is usable after the killed save";
}

TEST_F(StoreTest, RefusesFilesThatAreNotItsStoreAndLeavesThemAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"text", [](const std::string& path) { std::ofstream(path) << "not a database at all"; }},
      {"foreign tables",
       [](const std::string& path) {
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"newer layout",
       [](const std::string& path) {
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         // This file holds no tables, so its layout number is the only ground for refusing it.
         sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (Folder() / c.name).string();
    c.make(path);
    // The file is compared byte for byte, so a refusal that first changed so much as a header
    // field would be noticed.
    std::stringstream before;
    before << std::ifstream(path, std::ios::binary).rdbuf();
    std::string error;
    EXPECT_FALSE(Store::Open(path, error));
    EXPECT_FALSE(error.empty());
    std::stringstream after;
    after << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_EQ(before.str(), after.str());
  }
}

// Runs SQL on the file directly, past the checks of Store, to set up contents that Store itself
// would refuse to write. One call may hold several statements. A failed open ends this helper
// only, and the calling test goes on.
void Exec(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(StoreTest, RowsPastTheBoundsAreNamedWithTheirRemovalAndTheOthersServed) {
  {
    auto store = Open();
    ASSERT_TRUE(store->AddInstance("first", "{1}", Bytes{1}));
    ASSERT_TRUE(store->AddInstance("big", "{1}", Bytes{}));
    ASSERT_TRUE(store->AddInstance("it's text", "{1}", Bytes{}));
  }
  // SQLite keeps a type with each value, so a text can stand in the settings column and a blob in
  // the name column. The three rows added through the store have row numbers 1 to 3, which makes
  // the blob-named one row 4, as the message below says. Positions 9 and 10 place the new rows
  // last.
  Exec(StorePath(), "UPDATE instances SET settings = zeroblob(2000000) WHERE name = 'big';"
                    "UPDATE instances SET settings = 'not bytes' WHERE name = 'it''s text';"
                    "INSERT INTO instances(name, clsid, position, settings) VALUES(x'00ff', '{1}', 9, x'');"
                    "INSERT INTO instances(name, clsid, position, settings) VALUES('last', '{1}', 10, x'02');");
  auto store = Open();
  std::vector<InstanceRecord> instances;
  std::vector<std::string> leftOut;
  ASSERT_TRUE(store->Instances(instances, &leftOut)) << store->Error();
  ASSERT_EQ(instances.size(), 2u);
  EXPECT_EQ(instances[0].name, "first");
  EXPECT_EQ(instances[1].name, "last");
  EXPECT_EQ(instances[1].settings, (Bytes{2}));
  const std::string path = StorePath().string();
  // The removal commands are meant for a shell: the apostrophe in "it's text" becomes '\'' so that
  // the quoted name can be pasted as it stands. A name that is not text cannot be typed there, so
  // that row is removed by its number.
  EXPECT_EQ(leftOut, (std::vector<std::string>{
                         "the instance 'big' is left out: its settings are 2000000 bytes, more than the 1048576 bytes "
                         "the store keeps; remove it with: sidebar --remove 'big'",
                         "the instance 'it'\\''s text' is left out: its settings are not a byte stream; remove it "
                         "with: sidebar --remove 'it'\\''s text'",
                         "the instance in row 4 is left out: its name is not text; remove it with: sqlite3 '" + path +
                             "' \"DELETE FROM instances WHERE rowid = 4\""}));
  InstanceRecord found;
  // exists starts as true so that the check below proves FindInstance clears it even when it
  // fails.
  bool exists = true;
  EXPECT_FALSE(store->FindInstance("big", found, exists));
  EXPECT_EQ(store->Failure(), StoreFailure::kLimit);
  EXPECT_FALSE(exists);
  bool removed = false;
  ASSERT_TRUE(store->RemoveInstance("big", removed));
  EXPECT_TRUE(removed) << "a row past the bounds is removed by its name";
}

TEST_F(StoreTest, EveryBoundIsCheckedBeforeAnythingIsWritten) {
  auto store = Open();
  ASSERT_TRUE(store->AddInstance("kept", "{1}", Bytes{5}));
  struct Case {
    const char* name;
    std::function<bool(Store&)> write;
    const char* message;
  };
  // Both values are one byte past their limit: 4096 + 1 = 4097 and 1048576 + 1 = 1048577, the
  // numbers the messages have to quote.
  const std::string longText(kMaxTextBytes + 1, 't');
  const Bytes tooMuch(kMaxSettingsBytes + 1, 0);
  const Case cases[] = {
      {"a long name", [&](Store& s) { return s.AddInstance(longText, "{1}", {}); }, "is at most 4096 bytes"},
      {"no name", [&](Store& s) { return s.AddInstance("", "{1}", {}); }, "needs a name"},
      {"a line break", [&](Store& s) { return s.AddInstance("a\nb", "{1}", {}); }, "one line of text"},
      {"a long CLSID", [&](Store& s) { return s.AddInstance("new", longText, {}); }, "the CLSID of new is 4097 bytes"},
      {"large new settings", [&](Store& s) { return s.AddInstance("new", "{1}", tooMuch); }, "1048577 bytes"},
      {"large settings", [&](Store& s) { return s.SaveSettings("kept", tooMuch); }, "nothing was saved"},
      {"a long title",
       [&](Store& s) { return s.PutPlugin({"{2}", longText, "", ""}); }, "its title is 4097 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.write(*store));
    EXPECT_EQ(store->Failure(), StoreFailure::kLimit);
    EXPECT_NE(store->Error().find(c.message), std::string::npos) << store->Error();
  }
  // Counting starts at 1 because "kept" already takes one place: 255 more make 256. A row left
  // behind by one of the refused adds above would make this loop fail early.
  for (std::size_t i = 1; i < kMaxInstances; ++i) ASSERT_TRUE(store->AddInstance(std::to_string(i), "{1}", {}));
  EXPECT_FALSE(store->AddInstance("one more", "{1}", {}));
  EXPECT_NE(store->Error().find("at most 256 instances"), std::string::npos) << store->Error();
  // The names {0} to {1023} fill the table, so the {0} put next can only succeed as a replacement,
  // and {new} has no room.
  for (std::size_t i = 0; i < kMaxPlugins; ++i) ASSERT_TRUE(store->PutPlugin({"{" + std::to_string(i) + "}", "", "", ""}));
  EXPECT_TRUE(store->PutPlugin({"{0}", "again", "", ""})) << "a registration replaced takes no room";
  EXPECT_FALSE(store->PutPlugin({"{new}", "", "", ""}));
  EXPECT_NE(store->Error().find("at most 1024 display plug-ins"), std::string::npos) << store->Error();

  // Nothing that was refused reached the file, and what is there is still served whole.
  std::vector<InstanceRecord> instances;
  std::vector<std::string> leftOut;
  ASSERT_TRUE(store->Instances(instances, &leftOut));
  EXPECT_EQ(instances.size(), kMaxInstances);
  // "kept" comes first and still has its single byte, although a save of 1048577 bytes was tried
  // on it.
  EXPECT_EQ(instances[0].settings, (Bytes{5}));
  EXPECT_EQ(leftOut, std::vector<std::string>{});
}

TEST_F(StoreTest, AStoreOfTheFirstLayoutKeepsItsRows) {
  // The layout every sidebar before this one wrote, as it wrote it.
  Exec(StorePath(),
       "CREATE TABLE plugins(clsid TEXT PRIMARY KEY, title TEXT NOT NULL, description TEXT NOT NULL,"
       " icon TEXT NOT NULL);"
       "CREATE TABLE instances(name TEXT PRIMARY KEY, clsid TEXT NOT NULL, settings BLOB NOT NULL,"
       " position INTEGER NOT NULL);"
       "PRAGMA user_version = 1;"
       "INSERT INTO plugins VALUES('{2}', 'Two', 'the second', 'two.so,1');"
       "INSERT INTO instances VALUES('b', '{1}', x'010203', 1), ('a', '{2}', x'', 2),"
       " ('big', '{1}', zeroblob(2000000), 3);");
  // The first pass upgrades the file and the second opens the result, so an upgrade that cannot be
  // opened again, or that runs twice and harms the rows, is noticed.
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open == 0 ? "upgraded" : "opened again");
    auto store = Open();
    ASSERT_TRUE(store);
    std::vector<InstanceRecord> instances;
    std::vector<std::string> leftOut;
    ASSERT_TRUE(store->Instances(instances, &leftOut)) << store->Error();
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(instances[0].name, "b");
    EXPECT_EQ(instances[0].settings, (Bytes{1, 2, 3}));
    EXPECT_EQ(instances[1].name, "a");
    EXPECT_EQ(instances[1].clsid, "{2}");
    EXPECT_EQ(leftOut.size(), 1u) << "the row past the bounds came along too";
    DisplayPlugin plugin;
    bool found = false;
    ASSERT_TRUE(store->FindPlugin("{2}", plugin, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(plugin.icon, "two.so,1");
    // The old table has no revision column, so the upgrade must give its rows a revision that a
    // save accepts. The save writes the same three bytes back, which keeps the expectations true
    // for the second pass.
    std::int64_t revision = instances[0].revision;
    EXPECT_TRUE(store->SaveSettings("b", Bytes{1, 2, 3}, revision)) << store->Error();
  }
}

TEST_F(StoreTest, ASaveFromAStaleRevisionIsRefusedAndAnotherConnectionSeesTheChange) {
  auto mine = Open();
  auto theirs = Open();
  std::int64_t revision = 0;
  ASSERT_TRUE(mine->AddInstance("panel", "{1}", Bytes{1}, &revision));
  std::int64_t seen = 0;
  ASSERT_TRUE(mine->DataVersion(seen));

  // A save updates the revision passed to it, so their save gets a copy and revision keeps the
  // value from before it. The Revisions check below relies on that update.
  std::int64_t theirRevision = revision;
  ASSERT_TRUE(theirs->SaveSettings("panel", Bytes{2}, theirRevision));
  std::int64_t now = 0;
  ASSERT_TRUE(mine->DataVersion(now));
  EXPECT_NE(now, seen) << "the counter moves when another connection commits";
  std::vector<std::pair<std::string, std::int64_t>> revisions;
  ASSERT_TRUE(mine->Revisions(revisions));
  EXPECT_EQ(revisions, (std::vector<std::pair<std::string, std::int64_t>>{{"panel", theirRevision}}));

  const std::int64_t stale = revision;
  // The row has moved on since this revision was read, so the save is refused as changed, and the
  // caller's revision stays as it was. A caller recovers as the next lines do: read the record
  // again, take its revision, then save.
  EXPECT_FALSE(mine->SaveSettings("panel", Bytes{3}, revision));
  EXPECT_EQ(mine->Failure(), StoreFailure::kChanged);
  EXPECT_EQ(revision, stale);
  InstanceRecord record;
  bool found = false;
  ASSERT_TRUE(mine->FindInstance("panel", record, found));
  EXPECT_EQ(record.settings, (Bytes{2})) << "their change stands";

  revision = record.revision;
  EXPECT_TRUE(mine->SaveSettings("panel", Bytes{4}, revision)) << "from the revision it now holds";
  bool removed = false;
  ASSERT_TRUE(theirs->RemoveInstance("panel", removed));
  // With the row gone the cause is kMissing and not kChanged: there is no newer record to read and
  // retry from.
  EXPECT_FALSE(mine->SaveSettings("panel", Bytes{5}, revision));
  EXPECT_EQ(mine->Failure(), StoreFailure::kMissing);
}

TEST_F(StoreTest, RefusedSettingsAreNotedAndKeptBesideTheFirstSaveOverThem) {
  auto store = Open();
  std::int64_t revision = 0;
  ASSERT_TRUE(store->AddInstance("panel", "{1}", Bytes{9, 9}, &revision));
  ASSERT_TRUE(store->NoteRefusal("panel", revision, "0x80004005 (E_FAIL)"));
  InstanceRecord record;
  bool found = false;
  ASSERT_TRUE(store->FindInstance("panel", record, found));
  EXPECT_EQ(record.refusal, "0x80004005 (E_FAIL)");
  EXPECT_EQ(record.settings, (Bytes{9, 9})) << "noting the refusal leaves the settings alone";
  EXPECT_EQ(record.revision, revision) << "and is no change for other sidebars to pick up";

  // The last argument asks the store to keep the stream being replaced, here {9, 9}, which is why
  // keptRefusedBytes is 2. The refusal note goes, as it spoke of the old settings.
  ASSERT_TRUE(store->SaveSettings("panel", Bytes{1}, revision, true));
  ASSERT_TRUE(store->FindInstance("panel", record, found));
  EXPECT_EQ(record.settings, (Bytes{1}));
  EXPECT_EQ(record.refusal, "");
  EXPECT_EQ(record.keptRefusedBytes, 2u);
  // This replaces the one byte {1} without asking to keep it, so the count stays at 2. It can
  // reuse revision because the save before it brought the variable up to date.
  ASSERT_TRUE(store->SaveSettings("panel", Bytes{2}, revision));
  ASSERT_TRUE(store->FindInstance("panel", record, found));
  EXPECT_EQ(record.keptRefusedBytes, 2u) << "an ordinary save keeps what was kept";
}

TEST_F(StoreTest, FailuresNameTheirCauseAndALockIsNoDamage) {
  { auto store = Open(); ASSERT_TRUE(store->AddInstance("panel", "{1}", Bytes{1})); }
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* cause;
  };
  const Case cases[] = {
      {"text", [](const std::string& path) { std::ofstream(path) << "not a database at all, not at all"; },
       "is damaged or is no database: file is not a database"},
      {"foreign tables", [](const std::string& path) { Exec(path, "CREATE TABLE other(x)"); },
       "is not a sidebar store (it holds other tables)"},
      {"newer layout", [](const std::string& path) { Exec(path, "PRAGMA user_version = 99"); },
       "comes from a newer sidebar (layout 99)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (Folder() / c.name).string();
    c.make(path);
    std::string error;
    // The 0 means no waiting for a lock.
    EXPECT_FALSE(Store::Open(path, error, 0));
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    // "not an error" is SQLite's text for a connection without a failure; finding it would mean
    // the message was taken from a call that had succeeded.
    EXPECT_EQ(error.find("not an error"), std::string::npos) << error;
  }

  std::string error;
  // This connection is opened before the lock is taken, so its failures below come from the read
  // and the save, not from opening.
  auto quick = Store::Open(StorePath().string(), error, 0);
  ASSERT_TRUE(quick) << error;
  testing::StoreLockHolder lock(StorePath());
  ASSERT_TRUE(lock.Holding());
  const std::string locked = "is locked: another process (host_test, pid " + std::to_string(lock.Pid()) +
                             ") is writing to it; nothing is wrong with it, try again once that has finished";
  // A new open under the lock must name the process that holds it, with the pid of the lock
  // holder, and say that the store is intact.
  EXPECT_FALSE(Store::Open(StorePath().string(), error, 0));
  EXPECT_NE(error.find(locked), std::string::npos) << error;
  std::int64_t version = 0;
  EXPECT_FALSE(quick->DataVersion(version)) << "a quick connection does not wait for the writer";
  EXPECT_EQ(quick->Failure(), StoreFailure::kLocked);
  EXPECT_FALSE(quick->SaveSettings("panel", Bytes{2}));
  EXPECT_EQ(quick->Failure(), StoreFailure::kLocked);
  EXPECT_NE(quick->Error().find(locked), std::string::npos) << quick->Error();
  EXPECT_EQ(quick->Error().find("damaged"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::sidebar
