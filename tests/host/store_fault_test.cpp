// The sidebar's store on a disk that fails: each write and sync of adding an instance or saving
// its settings fails once in turn (or the disk fills up from it on). The store reports it, the
// file opens afterwards and holds the old state or the new one, never a part, and the same
// store goes on once the disk is well.
#include "host/store/store.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "tests/sqlite/fault_vfs.h"

namespace vantrel::sidebar {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using sqlite::testing::Failure;
using sqlite::testing::FaultVfs;

struct Operation {
  const char* name;
  std::function<bool(Store&)> run;
};

// Settings that take pages of their own, so a save writes several.
const Operation kOperations[] = {
    {"add an instance", [](Store& store) { return store.AddInstance("added", "{2}", Bytes(9000, 5)); }},
    {"save settings", [](Store& store) { return store.SaveSettings("panel", Bytes(12000, 9)); }},
};

class StoreFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrel-store-fault-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "sidebar.db").string();
    baseline_ = (folder_ / "baseline.db").string();
    {
      auto store = Open();
      ASSERT_TRUE(store);
      ASSERT_TRUE(store->PutPlugin({"{1}", "One", "the first", "one.so,1"}));
      ASSERT_TRUE(store->AddInstance("panel", "{1}", Bytes(100, 1)));
    }
    fs::copy_file(path_, baseline_);
    oldState_ = State();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::unique_ptr<Store> Open() {
    std::string error;
    auto store = Store::Open(path_, error);
    EXPECT_TRUE(store) << error;
    return store;
  }

  void Reset() {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path_ + suffix);
    fs::copy_file(baseline_, path_);
  }

  // What a sidebar started now finds, with the plain VFS; fails the test unless the file is whole.
  std::string State() {
    EXPECT_EQ(sqlite::testing::IntegrityOf(path_), "ok");
    auto store = Open();
    if (!store) return "no store";
    std::vector<InstanceRecord> instances;
    EXPECT_TRUE(store->Instances(instances)) << store->Error();
    std::ostringstream out;
    for (const InstanceRecord& i : instances) {
      out << i.order << " " << i.name << " " << i.clsid << " " << i.settings.size();
      if (!i.settings.empty()) out << "x" << static_cast<int>(i.settings.front());
      out << "\n";
    }
    return out.str();
  }

  std::string NewState(const Operation& operation) {
    Reset();
    auto store = Open();
    EXPECT_TRUE(operation.run(*store)) << store->Error();
    store.reset();
    return State();
  }

  fs::path folder_;
  std::string path_;
  std::string baseline_;
  std::string oldState_;
};

TEST_F(StoreFaults, EveryFailedWriteOrSyncIsReportedAndLeavesTheOldState) {
  for (const Operation& operation : kOperations) {
    const std::string newState = NewState(operation);
    ASSERT_NE(newState, oldState_);
    for (const Failure failure : {Failure::kIoErrorOnce, Failure::kDiskFull}) {
      SCOPED_TRACE(std::string(operation.name) + ", " + sqlite::testing::FailureName(failure));
      const std::string what = std::string(operation.name) + ", " + sqlite::testing::FailureName(failure);
      const long points = sqlite::testing::ForEachFaultPoint(what, [&](long n) {
        Reset();
        bool saved = false;
        bool failedInside = false;
        bool fired = false;
        std::string error;
        {
          FaultVfs vfs;
          auto store = Open();
          vfs.Arm(failure, n);
          saved = operation.run(*store);
          failedInside = vfs.Fired();
          error = store->Error();
          // The store closes with the fault still armed: a full disk stays full.
          store.reset();
          fired = vfs.Fired();
        }
        if (failedInside) {
          EXPECT_FALSE(saved) << "write or sync " << n << " failed unreported";
          EXPECT_FALSE(error.empty());
        }
        EXPECT_EQ(State(), saved ? newState : oldState_) << "write or sync " << n << ": " << error;
        return fired;
      });
      EXPECT_GT(points, 3);
    }
  }
}

TEST_F(StoreFaults, AfterAFailedSaveTheSameStoreSavesOnceTheDiskIsWell) {
  for (const Operation& operation : kOperations) {
    const std::string newState = NewState(operation);
    for (const Failure failure : {Failure::kIoErrorOnce, Failure::kDiskFull}) {
      SCOPED_TRACE(std::string(operation.name) + ", " + sqlite::testing::FailureName(failure));
      const std::string what =
          std::string(operation.name) + ", then again, " + sqlite::testing::FailureName(failure);
      sqlite::testing::ForEachFaultPoint(what, [&](long n) {
        Reset();
        bool fired = false;
        {
          FaultVfs vfs;
          auto store = Open();
          vfs.Arm(failure, n);
          const bool first = operation.run(*store);
          fired = vfs.Fired();
          vfs.Disarm();
          if (fired) {
            EXPECT_FALSE(first) << "write or sync " << n;
            EXPECT_TRUE(operation.run(*store)) << "after write or sync " << n << ": " << store->Error();
          }
          store.reset();
        }
        EXPECT_EQ(State(), newState) << "write or sync " << n;
        return fired;
      });
    }
  }
}

}  // namespace
}  // namespace vantrel::sidebar
