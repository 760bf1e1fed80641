// The sidebar's store: instances and plug-ins kept across opens, a save cut short by a killed
// host, and files that are not stores left untouched.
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
  std::unique_ptr<Store> Open() {
    std::string error;
    auto store = Store::Open(StorePath().string(), error);
    EXPECT_TRUE(store) << error;
    return store;
  }
};

TEST_F(StoreTest, KeepsInstancesInOrderWithTheirSettingsAcrossOpens) {
  {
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
  bool found = false;
  ASSERT_TRUE(store->FindPlugin("{2}", plugin, found));
  EXPECT_TRUE(found);
  EXPECT_EQ(plugin.title, "Two");
  EXPECT_FALSE(store->SaveSettings("missing", Bytes{1}));
}

TEST_F(StoreTest, AHostKilledDuringASaveLeavesThePreviousSettings) {
  {
    auto store = Open();
    ASSERT_TRUE(store->AddInstance("panel", "{1}", Bytes{1, 1, 1}));
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto store = Store::Open(StorePath().string(), error);
    if (store) store->SaveSettings("panel", Bytes(1000, 7), [] { raise(SIGKILL); });
    _exit(0);  // not reached when the save got as far as its commit
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die inside the save";

  auto store = Open();
  std::vector<InstanceRecord> instances;
  ASSERT_TRUE(store->Instances(instances));
  ASSERT_EQ(instances.size(), 1u);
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
         sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (Folder() / c.name).string();
    c.make(path);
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

TEST_F(StoreTest, SettingsPastTheBoundCountAsDamage) {
  { auto store = Open(); ASSERT_TRUE(store->AddInstance("big", "{1}", Bytes{})); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE instances SET settings = zeroblob(2000000)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  auto store = Open();
  std::vector<InstanceRecord> instances;
  EXPECT_FALSE(store->Instances(instances));
  EXPECT_NE(store->Error().find("damaged"), std::string::npos);
  EXPECT_FALSE(store->SaveSettings("big", Bytes(kMaxSettingsBytes + 1)));
}

}  // namespace
}  // namespace vantrel::sidebar
