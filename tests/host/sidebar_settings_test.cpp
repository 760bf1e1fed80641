// What the sidebar keeps of its instances' settings, driven through --input with --json: streams
// its plug-in refuses stay in the store until the user changes them, a change another sidebar
// saves is shown and never written back over, a change made while another process writes is
// saved once the store is free, and a sidebar whose output is closed saves and stops at once.
#include <sqlite3.h>

#include "host/store/store.h"
#include "tests/host/script_fixture.h"

namespace vantrel::sidebar {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ErrorLines;
using testing::EventLines;
using testing::PanelLines;
using SidebarSettingsTest = testing::ScriptedSidebarTest;

constexpr const char* kInstance = "Test plug-in";
constexpr auto kPatience = std::chrono::seconds(60);

// The test plug-in's stream: version, invert flag, then the rows and the title as counted UTF-16
// (rowsCount overrides the rows' count).
Bytes TestStream(std::uint32_t version, const std::u16string& rows, const std::u16string& title,
                 std::optional<std::uint32_t> rowsCount = std::nullopt) {
  Bytes bytes;
  auto put32 = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  auto putText = [&](const std::u16string& text, std::uint32_t count) {
    put32(count);
    for (const char16_t c : text) {
      bytes.push_back(static_cast<std::uint8_t>(c));
      bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
  };
  put32(version);
  bytes.insert(bytes.end(), {0, 0});
  putText(rows, rowsCount.value_or(static_cast<std::uint32_t>(rows.size())));
  putText(title, static_cast<std::uint32_t>(title.size()));
  return bytes;
}

class SettingsStore {
 public:
  explicit SettingsStore(const std::filesystem::path& path) : path_(path) {}
  void Put(const Bytes& settings) {
    std::string error;
    auto store = Store::Open(path_.string(), error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->SaveSettings(kInstance, settings)) << store->Error();
  }
  // The settings stream of the instance and the refused stream kept beside it.
  std::pair<Bytes, Bytes> Get() {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT settings, refused FROM instances WHERE name = ?", -1, &read, nullptr);
    sqlite3_bind_text(read, 1, kInstance, -1, SQLITE_STATIC);
    std::pair<Bytes, Bytes> found;
    if (sqlite3_step(read) == SQLITE_ROW) {
      for (int column = 0; column < 2; ++column) {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(read, column));
        (column == 0 ? found.first : found.second).assign(data, data + sqlite3_column_bytes(read, column));
      }
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
    return found;
  }

 private:
  std::filesystem::path path_;
};

TEST_F(SidebarSettingsTest, SettingsThePluginRefusesStayInTheStoreUntilTheUserChangesThem) {
  struct Case {
    const char* name;
    Bytes stream;
  };
  const Case cases[] = {
      {"from a newer version", TestStream(1809, u"NRVL:1", u"Newer")},
      {"with a damaged length", TestStream(1, u"NRVL:1", u"Damaged", 0xFFFFFFF0u)},
  };
  SettingsStore settings(StorePath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Put(c.stream);

    // A run that changes nothing: the plug-in shows what it could read, and the store keeps
    // the stream it refused.
    const testing::RunResult run = Sidebar({"--json", "--input", Script("wait 100\nquit\n")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ErrorLines(run.err),
              std::vector<std::string>{"sidebar: Test plug-in: the plug-in refused its settings (0x80004005 "
                                       "(E_FAIL)); the store keeps them as they are until this instance's settings "
                                       "are changed"});
    EXPECT_EQ(settings.Get().first, c.stream);
    const testing::RunResult list = Sidebar({"--list"});
    EXPECT_NE(list.out.find("  Test plug-in  {"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find(" bytes of settings, refused by its plug-in: 0x80004005 (E_FAIL); kept as they are until "
                            "changed"),
              std::string::npos)
        << list.out;

    // The user's change is saved, and the refused stream is kept beside it.
    const testing::RunResult changed = Sidebar({"--set", "Title=Fresh", "--duration", "0"});
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    EXPECT_EQ(settings.Get().second, c.stream);
    EXPECT_NE(Restarted().find("\"title\": \"Fresh\""), std::string::npos);
    EXPECT_NE(Sidebar({"--list"}).out.find(std::to_string(c.stream.size()) +
                                           " bytes of earlier settings its plug-in refused are kept beside"),
              std::string::npos);
  }
}

TEST_F(SidebarSettingsTest, AChangeAnotherSidebarSavesIsShownAndNeverWrittenBackOver) {
  auto running = Start({"--json", "--input", "-"});
  ASSERT_TRUE(running->ReadUntil("\"ALPHA - test row\"")) << running->Output();

  const testing::RunResult other = Sidebar({"--set", "Rows=NRVL:84.12,KORB:-1.5", "--duration", "0"});
  ASSERT_EQ(other.exitCode, 0) << other.err;
  // The running sidebar notices, shows the new list and takes its next change from there.
  ASSERT_TRUE(running->ReadUntil("\"NRVL - test row\"")) << running->Output();
  running->Send("remove\nquit\n");
  const testing::RunResult ended = running->Wait(kPatience);
  ASSERT_EQ(ended.exitCode, 0) << ended.err;
  const std::vector<std::string> events = EventLines(ended.out);
  ASSERT_EQ(events.size(), 3u) << ended.out;
  EXPECT_NE(events[0].find("\"event\": \"store\", \"line\": 0, \"command\": \"reload\", \"ok\": true"),
            std::string::npos)
      << events[0];
  EXPECT_NE(events[1].find("removed NRVL - test row"), std::string::npos) << events[1];

  const std::string restarted = Restarted();
  EXPECT_NE(restarted.find("\"KORB - test row\""), std::string::npos) << restarted;
  EXPECT_EQ(restarted.find("NRVL"), std::string::npos) << restarted;
  EXPECT_EQ(restarted.find("ALPHA"), std::string::npos) << "the old list was not written back: " << restarted;
}

TEST_F(SidebarSettingsTest, AChangeMadeWhileAnotherProcessWritesIsSavedOnceTheStoreIsFree) {
  auto running = Start({"--json", "--input", "-"});
  ASSERT_TRUE(running->ReadUntil("\"ALPHA - test row\"")) << running->Output();
  {
    testing::StoreLockHolder lock(StorePath());
    ASSERT_TRUE(lock.Holding());
    running->Send("key Down\nremove\n");
    ASSERT_TRUE(running->ReadUntil("removed BETA - test row")) << running->Output();
  }
  running->Send("wait 1500\nquit\n");
  const testing::RunResult ended = running->Wait(kPatience);
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  const std::vector<std::string> errors = ErrorLines(ended.err);
  ASSERT_EQ(errors.size(), 1u) << ended.err;
  EXPECT_NE(errors[0].find(" is locked: another process (host_test, pid "), std::string::npos) << errors[0];
  EXPECT_TRUE(errors[0].ends_with("; the change is saved once it is free")) << errors[0];
  EXPECT_EQ(Restarted().find("BETA"), std::string::npos);
}

TEST_F(SidebarSettingsTest, ASidebarWhoseOutputIsClosedSavesAndStopsAtOnce) {
  struct Case {
    const char* name;
    std::string script;
    const char* lastRead;  // the reader goes once it has read this, after the removal's line
  };
  std::string busy = "remove\n";
  for (int i = 0; i < 300; ++i) busy += "wait 20\nkey Down\n";
  const Case cases[] = {
      // The panel line after the removal is the last the sidebar has to write for a long while.
      {"idle once its reader goes", "remove\nwait 250000\n", "{\"instance\": "},
      {"writing when its reader goes", busy, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto running = Start({"--json", "--duration", "300", "--input", Script(c.script)});
    ASSERT_TRUE(running->ReadUntil("\"command\": \"remove\"")) << running->Output();
    ASSERT_TRUE(running->ReadUntil(c.lastRead)) << running->Output();
    running->CloseOutput();  // as `sidebar --json | head` does once it has read enough
    const testing::RunResult ended = running->Wait(kPatience);
    EXPECT_EQ(ended.exitCode, 0) << "it stops when its reader goes, rather than at the end of its 300 s, and "
                                    "is not killed by SIGPIPE; "
                                 << ended.err;
    EXPECT_EQ(ErrorLines(ended.err), std::vector<std::string>{});
    const std::size_t removed = ended.out.find("removed ");
    ASSERT_NE(removed, std::string::npos) << ended.out;
    const std::string row = ended.out.substr(removed + 8, ended.out.find(" - test row", removed) - removed - 8);
    EXPECT_EQ(Restarted().find("\"" + row + " - test row\""), std::string::npos) << row << " stays removed";
  }
}

}  // namespace
}  // namespace vantrel::sidebar
