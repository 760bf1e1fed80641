// The sidebar executable end to end: installed, the test plug-in added, its rows shown as JSON,
// in the terminal and as a PNG, its settings kept across restarts, keys only from a terminal,
// the store's bounds and locks, and its errors.
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "host/store/store.h"
#include "tests/host/host_fixture.h"
#include "tests/host/plugin/test_plugin_ids.h"

namespace vantrel::sidebar {
namespace {

// Runs the sidebar executable as a separate process and judges it by its exit code, its two output
// streams and the bytes of its store file. Runs within a test share state through that store, so
// their order matters: an early run adds the plug-in, and later ones show what was kept. Tests
// that expect a refusal read the store's bytes before and after the run and compare them. Where
// the command line cannot produce a state, the test writes it through Store, SQLite or a prepared
// file.
std::string LastLine(const std::string& text) {
  std::string last;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) last = line;
  return last;
}

// Counts newline characters, so a last line without one is not counted. An error expected to be
// one line must therefore end in a newline too.
int LineCount(const std::string& text) {
  int count = 0;
  for (const char c : text) count += c == '\n';
  return count;
}

class SidebarCliTest : public testing::SidebarTest {
 protected:
  void SetUp() override {
    SidebarTest::SetUp();
    InstallAll();
  }
  // The last panel update of a short JSON run.
  std::string JsonRun(std::vector<std::string> args = {}) {
    // The duration ends the run without a quit key. With several instances the caller sees the
    // last panel line alone, because LastLine drops what came before it.
    args.insert(args.end(), {"--json", "--duration", "0.3"});
    const testing::RunResult run = Sidebar(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return LastLine(run.out);
  }
  // Binary mode keeps the comparison byte for byte. A file that cannot be opened gives an empty
  // string, not a failure.
  std::string StoreBytes() {
    std::stringstream bytes;
    bytes << std::ifstream(StorePath(), std::ios::binary).rdbuf();
    return bytes.str();
  }
  // Runs sql on the store as an outside tool would.
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves this helper but not the test that called it, which carries on.
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed here so that this connection holds no lock when the next sidebar process opens the
    // store.
    sqlite3_close(db);
  }
};

TEST_F(SidebarCliTest, AnAddedPluginShowsItsRowsAndKeepsItsSettingsAcrossRestarts) {
  const std::string added = JsonRun({"--add", test_plugin::kProgId, "--instance", "quotes"});
  // The whole line is compared, so a change in field order, spacing or colour fails here. The rows
  // cover three cases: a positive value drawn in green with a plus sign, a negative one in red,
  // and a row that draws nothing.
  EXPECT_EQ(added,
            "{\"instance\": \"quotes\", \"title\": \"Test panel\", \"state\": 1, \"rows\": ["
            "{\"titleLine\": \"ALPHA - test row\", \"valueLine\": \"1.50\", \"longName\": \"ALPHA Incorporated\", "
            "\"origin\": \"test.example\", \"drawn\": [{\"text\": \"ALPHA\", \"color\": \"#000000\", \"left\": 0, "
            "\"right\": 50, \"align\": \"left\"}, {\"text\": \"+1.50\", \"color\": \"#008000\", \"left\": 50, "
            "\"right\": 190, \"align\": \"right\"}]}, "
            "{\"titleLine\": \"BETA - test row\", \"valueLine\": \"-2.25\", \"longName\": \"BETA Incorporated\", "
            "\"origin\": \"test.example\", \"drawn\": [{\"text\": \"BETA\", \"color\": \"#000000\", \"left\": 0, "
            "\"right\": 50, \"align\": \"left\"}, {\"text\": \"-2.25\", \"color\": \"#9b0000\", \"left\": 50, "
            "\"right\": 190, \"align\": \"right\"}]}, "
            "{\"titleLine\": \"plain - test row\", \"valueLine\": \"0.00\", \"longName\": \"plain Incorporated\", "
            "\"origin\": \"test.example\", \"drawn\": []}]}");

  EXPECT_NE(JsonRun({"--set", "Rows=NRVL:84.12,KORB:-1.5", "--set", "Title=Quotes"}).find("\"NRVL - test row\""),
            std::string::npos);
  // Nothing is set in this run, so the title and rows can come only from what the previous run
  // saved. The state argument accounts for the "collapsed" suffix.
  const std::string restarted = JsonRun({"--state", "2"});
  EXPECT_NE(restarted.find("\"title\": \"Quotes - collapsed\", \"state\": 2"), std::string::npos) << restarted;
  EXPECT_NE(restarted.find("\"KORB - test row\""), std::string::npos);
  // The new rows replaced the default ones instead of being added to them.
  EXPECT_EQ(restarted.find("ALPHA"), std::string::npos);
}

TEST_F(SidebarCliTest, KeysRemoveARowAndToggleTheMenuAndBothAreSaved) {
  ASSERT_EQ(Sidebar({"--add", test_plugin::kProgId, "--duration", "0"}).exitCode, 0);
  // Typed on the sidebar's terminal once its rows show: down to BETA, remove it, open the
  // context menu, toggle its first entry, quit.
  auto sidebar = Start({"--duration", "60"}, testing::RunningSidebar::Input::kTerminal);
  // The keys act on the rows, so they wait until the last of the three is on screen. Sent earlier,
  // they could arrive before there is a row to select.
  ASSERT_TRUE(sidebar->ReadUntil("plain - test row")) << sidebar->Output();
  sidebar->Send("jdm1q");
  const testing::RunResult keys = sidebar->Wait(std::chrono::seconds(60));
  ASSERT_EQ(keys.exitCode, 0) << keys.err;
  EXPECT_NE(keys.out.find("== Test panel\n"), std::string::npos) << keys.out;
  EXPECT_NE(keys.out.find("> BETA"), std::string::npos) << "the selection moved to the second row";
  // The menu is printed when m opens it, before 1 toggles the entry, so its box is still empty.
  // The toggle's effect shows in the title of the next run.
  EXPECT_NE(keys.out.find("menu:  1 [ ] Invert"), std::string::npos);

  const std::string after = JsonRun();
  EXPECT_NE(after.find("\"title\": \"Test panel (inverted)\""), std::string::npos) << after;
  EXPECT_EQ(after.find("BETA"), std::string::npos) << after;
  EXPECT_NE(after.find("ALPHA"), std::string::npos);
}

TEST_F(SidebarCliTest, InputThatIsNoTerminalIsNeverTakenForKeys) {
  ASSERT_EQ(Sidebar({"--add", test_plugin::kProgId, "--duration", "0"}).exitCode, 0);
  // Taken after the adding run, which writes to the store itself; a difference found later then
  // belongs to the run with the piped input.
  const std::string before = StoreBytes();
  // As keys, these would open the row (o, Enter), remove one (d), toggle the menu entry (m 1) and
  // quit (q).
  const testing::RunResult run =
      Sidebar({"--snapshot", (Folder() / "panel.png").string(), "--duration", "1"}, "hello\njd\nm1\nq\n");
  // The run ends because its one second is up, not because of the q in the input.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("opened"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("removed"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("quitting"), std::string::npos) << run.out;
  EXPECT_EQ(OpenedUrls(0), std::vector<std::string>{});
  EXPECT_EQ(StoreBytes(), before) << "nothing changed, so nothing was written";
}

TEST_F(SidebarCliTest, ASnapshotIsAPngOfThePanelAtTheGivenWidth) {
  const auto png = Folder() / "panel.png";
  const testing::RunResult run =
      Sidebar({"--add", test_plugin::kProgId, "--snapshot", png.string(), "--width", "240", "--duration", "0.3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(png, std::ios::binary);
  // 24 bytes reach just far enough: an 8-byte signature, 8 bytes of chunk length and type, then
  // the width at offset 16 and the height at offset 20. If the file is missing the string stays
  // all zeros and the signature check stops the test.
  std::string header(24, '\0');
  in.read(header.data(), 24);
  ASSERT_EQ(header.substr(0, 8), "\x89PNG\r\n\x1a\n");
  auto be32 = [&](std::size_t at) {
    // PNG stores integers with the high byte first. The casts matter for bytes above 127: the
    // width 240 is the byte 0xF0, which as a signed char would be -16 and spoil the sum.
    return (static_cast<unsigned char>(header[at]) << 24) | (static_cast<unsigned char>(header[at + 1]) << 16) |
           (static_cast<unsigned char>(header[at + 2]) << 8) | static_cast<unsigned char>(header[at + 3]);
  };
  EXPECT_EQ(be32(16), 240);
  // 22 for the title bar plus 3 times 18 for the rows makes 76 pixels.
  EXPECT_EQ(be32(20), 22 + 3 * 18) << "a title bar and three rows";
}

TEST_F(SidebarCliTest, ErrorsAreOneLineAndLeaveTheStoreAsItWas) {
  ASSERT_EQ(Sidebar({"--add", test_plugin::kProgId, "--duration", "0"}).exitCode, 0);
  {
    std::string error;
    auto store = Store::Open(StorePath().string(), error);
    // With this entry in the store, adding the class gets past the check for registration and
    // fails at creating the plug-in. The first case below uses a class that is not registered and
    // stops at the earlier check.
    ASSERT_TRUE(store->PutPlugin({"{BBBBBBBB-0000-0000-0000-000000000001}", "Gone", "", ""}));
  }
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each message is a fragment looked up in the error line. "Test plug-in" is the name the add
  // above gave its instance by default, hence the clash. Dialog id 0 is outside the accepted
  // range, while 999 is inside it but cannot be opened.
  const Case cases[] = {
      {{"--add", "{11111111-2222-3333-4444-555555555555}"}, "not a display plug-in registered"},
      {{"--add", "No.Such.Plugin.1"}, "unknown ProgID"},
      {{"--add", "{BBBBBBBB-0000-0000-0000-000000000001}"}, "cannot create the plug-in"},
      {{"--add", test_plugin::kProgId, "--instance", "Test plug-in"}, "already an instance named"},
      {{"--set", "NoSuchProperty=1"}, "has no property NoSuchProperty"},
      {{"--remove", "nobody"}, "no instance named nobody"},
      {{"--state", "4"}, "--state must be 1, 2 or 3"},
      {{"--width"}, "--width needs a value"},
      {{"--dialog", TEST_DIALOG}, "--dialog needs a value"},
      {{"--dialog", TEST_DIALOG, "0"}, "--dialog needs a module and a dialog id from 1 to 65535, not \"0\""},
      {{"--dialog", "/nonexistent/dialogs.so", "100"}, "cannot load the dialog's module /nonexistent/dialogs.so"},
      {{"--dialog", TEST_DIALOG, "999"}, "cannot open dialog 999 of"},
  };
  for (const Case& c : cases) {
    // The "--width" case has a single argument, so the second is read only if present.
    SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    // Read anew for each case, so a case that changes the store does not make the following ones
    // fail as well.
    const std::string before = StoreBytes();
    const testing::RunResult run = Sidebar(c.args);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(StoreBytes(), before);
  }

  // This has to come last, since it destroys the store the cases above depend on.
  std::ofstream(StorePath(), std::ios::binary | std::ios::trunc) << "scribbled over";
  const testing::RunResult damaged = Sidebar({"--list"});
  EXPECT_NE(damaged.exitCode, 0);
  EXPECT_EQ(LineCount(damaged.err), 1);
  EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
  // The damaged file is left as found, neither repaired nor replaced by an empty store.
  EXPECT_EQ(StoreBytes(), "scribbled over");
}

TEST_F(SidebarCliTest, AStoreTheFirstLayoutsSidebarWroteOpensWithEveryInstanceAndItsSettings) {
  // Written by the sidebar of the first layout: the test plug-in registered, "first panel" added
  // as it starts, "second panel" added with its own rows and title.
  std::filesystem::copy_file(std::filesystem::path(HOST_TEST_DATA) / "store-layout-1.db", StorePath(),
                             std::filesystem::copy_options::overwrite_existing);
  const testing::RunResult list = Sidebar({"--list"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // The byte counts would show settings lost or cut short on opening; the JSON run below shows
  // that the plug-in can still read them.
  EXPECT_NE(list.out.find("instances:\n  first panel  {9B2E4C71-5D3A-4F86-A0C1-7E6D5B4A3F21}  (90 bytes of settings)\n"
                          "  second panel  {9B2E4C71-5D3A-4F86-A0C1-7E6D5B4A3F21}  (66 bytes of settings)\n"),
            std::string::npos)
      << list.out;
  const testing::RunResult run = Sidebar({"--json", "--duration", "0.3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("{\"instance\": \"first panel\", \"title\": \"Test panel\", \"state\": 1, \"rows\": "
                         "[{\"titleLine\": \"ALPHA - test row\""),
            std::string::npos)
      << run.out;
  // Panels are printed in the order of the instances, so the second one's line comes last.
  EXPECT_NE(LastLine(run.out).find("{\"instance\": \"second panel\", \"title\": \"Second\", \"state\": 1, \"rows\": "
                                   "[{\"titleLine\": \"NRVL - test row\""),
            std::string::npos)
      << run.out;
  // Looks for the sidebar's own prefix instead of expecting an empty stream, because a sanitizer
  // may write there too.
  EXPECT_EQ(run.err.find("sidebar: "), std::string::npos) << run.err;
}

TEST_F(SidebarCliTest, LimitsAreCheckedBeforeAnythingIsWritten) {
  ASSERT_EQ(Sidebar({"--add", test_plugin::kProgId, "--duration", "0"}).exitCode, 0);
  // Checks both halves of a refusal: the store's bytes are unchanged, and a later listing still
  // succeeds without complaint.
  auto refusedAdd = [&](const std::string& name, const std::string& message) {
    // Cut to 20 characters so that the 5000-byte name does not flood the trace.
    SCOPED_TRACE(name.substr(0, 20));
    const std::string before = StoreBytes();
    const testing::RunResult run = Sidebar({"--add", test_plugin::kProgId, "--instance", name, "--duration", "0"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(StoreBytes(), before);
    const testing::RunResult list = Sidebar({"--list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.err.find("sidebar: "), std::string::npos) << list.err;
  };
  refusedAdd(std::string(5000, 'n'), "the name of an instance is at most 4096 bytes; this one is 5000 bytes");
  refusedAdd("two\nlines", "one line of text");
  {
    std::string error;
    auto store = Store::Open(StorePath().string(), error);
    ASSERT_TRUE(store) << error;
    // Starts at 1 because the add at the top of the test already takes one place: 1 + 255 fills
    // the store to exactly 256, and the next add is the first one too many.
    for (std::size_t i = 1; i < kMaxInstances; ++i)
      ASSERT_TRUE(store->AddInstance("extra " + std::to_string(i), "{1}", {})) << store->Error();
  }
  refusedAdd("one too many", "the sidebar keeps at most 256 instances and the store holds 256; remove one first");
}

TEST_F(SidebarCliTest, RowsPastTheStoresBoundsAreNamedWithTheirRemovalAndTheOthersStillRun) {
  ASSERT_EQ(Sidebar({"--add", test_plugin::kProgId, "--duration", "0"}).exitCode, 0);
  const std::string longName(5000, 'x');
  // As an outside tool, or an older sidebar that checked only on reading, could have left them.
  Sql("INSERT INTO instances(name, clsid, position, settings) VALUES"
      " ('" + longName + "', '{1}', 10, x''), ('huge', '{1}', 11, zeroblob(2000000))");

  // Instances out of bounds do not make the listing fail: it exits with 0, shows the good one and
  // explains the others.
  const testing::RunResult list = Sidebar({"--list"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("  Test plug-in  {"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("the instance 'huge' is left out: its settings are 2000000 bytes, more than the 1048576 "
                          "bytes the store keeps; remove it with: sidebar --remove 'huge'"),
            std::string::npos)
      << list.out;
  // The name appears in full, so the printed command can be used as it stands.
  EXPECT_NE(list.out.find("its name is 5000 bytes, more than the 4096 bytes the store keeps; remove it with: "
                          "sidebar --remove '" + longName + "'"),
            std::string::npos);

  const testing::RunResult run = Sidebar({"--json", "--duration", "0.3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(LastLine(run.out).find("\"instance\": \"Test plug-in\""), std::string::npos) << run.out;
  // A listing reports this on standard output, but a JSON run puts it on standard error, apart
  // from the panel lines.
  EXPECT_NE(run.err.find("sidebar: the instance 'huge' is left out"), std::string::npos) << run.err;

  // The way out each line names.
  EXPECT_EQ(Sidebar({"--remove", "huge"}).exitCode, 0);
  // Removal has to accept a name longer than adding allows, or this instance could not be taken
  // out.
  EXPECT_EQ(Sidebar({"--remove", longName}).exitCode, 0);
  const testing::RunResult clean = Sidebar({"--list"});
  EXPECT_EQ(clean.out.find("past the store's bounds"), std::string::npos) << clean.out;
}

TEST_F(SidebarCliTest, AStoreAnotherProcessIsWritingIsReportedAsLockedNotDamaged) {
  ASSERT_EQ(Sidebar({"--add", test_plugin::kProgId, "--duration", "0"}).exitCode, 0);
  // Declared outside the block because the checks run after the lock has been released.
  testing::RunResult run;
  pid_t holder = 0;
  {
    testing::StoreLockHolder lock(StorePath());
    // Without a lock really held, the listing would simply succeed and the test would prove
    // nothing.
    ASSERT_TRUE(lock.Holding());
    holder = lock.Pid();
    // Has to run inside the block, while the holder still has the store locked.
    run = Sidebar({"--list"});
  }
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
  EXPECT_NE(run.err.find(" is locked: another process (host_test, pid " + std::to_string(holder) +
                         ") is writing to it; nothing is wrong with it"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("damaged"), std::string::npos) << run.err;
  EXPECT_EQ(Sidebar({"--list"}).exitCode, 0) << "free again once the writer has gone";
}

}  // namespace
}  // namespace vantrel::sidebar
