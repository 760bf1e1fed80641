// The registry shared by processes and threads: concurrent writers, killed writers.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/wstring.h"
#include "platform/registry/registry.h"
#include "platform/registry/transaction.h"
#include "tests/registry/private_registry.h"
#include "tests/registry/registry_helpers.h"

namespace {

using vantrel::UniqueHkey;
using vantrel::testing::ChildProcess;
using vantrel::testing::KeyExists;

class RegistryProcesses : public ::testing::Test {
 protected:
  // Builds the command line of the helper program: Writer("write", "Shared", 3) gives
  // REGISTRY_WRITER, "write", "Shared", "3".
  static std::vector<std::string> Writer(const char* mode, const char* prefix, int count = 0) {
    return {REGISTRY_WRITER, mode, prefix, std::to_string(count)};
  }
  vantrel::testing::PrivateRegistry registry_;
};

// A path that cannot be opened gives an empty list, just like a key without subkeys, and an
// enumeration error quietly ends the list. Callers for whom keys must exist have to check the size
// themselves.
std::vector<std::u16string> Subkeys(const char16_t* path) {
  std::vector<std::u16string> names;
  UniqueHkey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD chars = 256;
    if (RegEnumKeyExW(key.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, chars);
  }
  return names;
}

// Every key below prefix has both of its values, and they agree.
void ExpectWholeKeys(const std::u16string& prefix) {
  for (const std::u16string& name : Subkeys(prefix.c_str())) {
    const std::u16string path = prefix + u"\\" + name;
    const auto a = vantrel::testing::ReadDword(HKEY_CURRENT_USER, path.c_str(), u"a");
    const auto b = vantrel::testing::ReadDword(HKEY_CURRENT_USER, path.c_str(), u"b");
    // A failed ASSERT leaves only this function, not the calling test; it is needed here because
    // both values are dereferenced below.
    ASSERT_TRUE(a.has_value()) << vantrel::WideToUtf8(path);
    ASSERT_TRUE(b.has_value()) << vantrel::WideToUtf8(path);
    EXPECT_EQ(*a, *b);
  }
}

TEST_F(RegistryProcesses, WhatOneProcessWritesAnotherReads) {
  ChildProcess writer(Writer("write", "Shared", 3));
  ASSERT_TRUE(writer.Started());
  ASSERT_EQ(writer.Wait(), 0);
  // Three keys are numbered from k0 to k2, and each holds its own number, so the last one holds 2.
  EXPECT_EQ(vantrel::testing::ReadDword(HKEY_CURRENT_USER, u"Shared\\k2", u"b"), 2u);
}

TEST_F(RegistryProcesses, WritersInTwoProcessesAndTwoThreadsAllSucceed) {
  // Two processes and two threads write 150 keys each, 600 in all. Each has its own prefix, so
  // they compete for the store but not for the same key.
  constexpr int kEach = 150;
  ChildProcess first(Writer("write", "First", kEach));
  ChildProcess second(Writer("write", "Second", kEach));
  // ASSERT_EQ returns from the lambda, which therefore must return void. A failure ends that
  // thread's writes and is still recorded for the test.
  auto writeHere = [](const char16_t* prefix) {
    for (int i = 0; i < kEach; ++i) {
      const std::u16string path = std::u16string(prefix) + u"\\k" + vantrel::Utf8ToWide(std::to_string(i));
      UniqueHkey key;
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                                nullptr),
                ERROR_SUCCESS);
      ASSERT_EQ(vantrel::testing::SetDword(key.get(), u"a", static_cast<DWORD>(i)), ERROR_SUCCESS);
      ASSERT_EQ(vantrel::testing::SetDword(key.get(), u"b", static_cast<DWORD>(i)), ERROR_SUCCESS);
    }
  };
  std::thread third(writeHere, u"Third");
  std::thread fourth(writeHere, u"Fourth");
  // Both threads are joined before the first check, since destroying a std::thread that is still
  // joinable ends the process.
  third.join();
  fourth.join();
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);
  for (const char16_t* prefix : {u"First", u"Second", u"Third", u"Fourth"}) {
    // ExpectWholeKeys accepts missing keys, so the count is checked separately.
    EXPECT_EQ(Subkeys(prefix).size(), static_cast<std::size_t>(kEach));
    ExpectWholeKeys(prefix);
  }
}

TEST_F(RegistryProcesses, AWriterKilledInsideATransactionLeavesTheOldState) {
  ChildProcess writer(Writer("hold", "Held", 40));
  std::string line;
  // Without this wait the key below could be absent merely because the child had not begun to
  // write.
  ASSERT_TRUE(writer.ReadLine(line));
  ASSERT_EQ(line, "ready");
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Held\\k0"));  // not committed yet: invisible
  writer.Kill(SIGKILL);
  // Wait reports death by a signal as 128 plus its number; SIGKILL is 9, so 137 is expected.
  EXPECT_EQ(writer.Wait(), 128 + SIGKILL);
  // Of the held keys none is left; only the one committed ahead of the transaction remains.
  EXPECT_EQ(Subkeys(u"Held"), std::vector<std::u16string>{u"before"});
  // The dead writer's lock went with it.
  UniqueHkey after = vantrel::testing::CreateKey(HKEY_CURRENT_USER, u"Held\\after");
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Held\\after"));
}

TEST_F(RegistryProcesses, AWriterKilledAtAnyMomentLeavesOnlyWholeChanges) {
  // The fixed seed repeats the same delays from run to run, though scheduling still shifts the
  // exact moment of the kill.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> delayMs(0, 25);
  // The rounds share one store, so each new writer starts from what the killed one before it left.
  for (int round = 0; round < 6; ++round) {
    ChildProcess writer(Writer("loop", "Loop"));
    std::string line;
    ASSERT_TRUE(writer.ReadLine(line));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    writer.Kill(SIGKILL);
    // The process must be gone before its keys are read, or they could still change between the
    // reads of a and b.
    writer.Wait();
    ExpectWholeKeys(u"Loop");
  }
  // With no keys at all the checks in the loop would pass without having compared anything.
  EXPECT_FALSE(Subkeys(u"Loop").empty());
}

TEST_F(RegistryProcesses, RegdumpShowsOneWholeRegistrationWhileAnotherProcessReregisters) {
  constexpr int kKeys = 8;
  ChildProcess writer(Writer("churn", "Churn", kKeys));
  std::string line;
  ASSERT_TRUE(writer.ReadLine(line));
  ASSERT_EQ(line, "started");
  std::set<std::string> rounds;
  for (int run = 0; run < 25; ++run) {
    SCOPED_TRACE(run);
    ChildProcess dump({REGDUMP, "HKCU\\Churn"}, true);
    const std::string output = dump.ReadAll();
    ASSERT_EQ(dump.Wait(), 0) << output;
    // Every key of one round: the same number of keys each time, all with that round's mark.
    std::istringstream lines(output);
    int keys = 0;
    std::set<std::string> marks;
    for (std::string l; std::getline(lines, l);) {
      // A line without " = " counts as a key and the others as values. Only the text from " = " on
      // is kept as the mark, so equal values from different keys become one entry in the set.
      if (l.find(" = ") == std::string::npos) {
        ++keys;
      } else {
        ASSERT_NE(l.find("\"gen\" = REG_DWORD "), std::string::npos) << l;
        marks.insert(l.substr(l.find(" = ")));
      }
    }
    // The key Churn itself and its 8 subkeys make 9. A dump that mixed two rounds would show
    // another count here or a second mark below.
    EXPECT_EQ(keys, 1 + kKeys) << output;
    ASSERT_EQ(marks.size(), 1u) << output;
    rounds.insert(*marks.begin());
  }
  writer.Kill(SIGKILL);
  writer.Wait();
  // If the writer had stood still, each dump would show the same round and the checks above would
  // prove little.
  EXPECT_GT(rounds.size(), 1u) << "the writer went on while the dumps read";
}

TEST_F(RegistryProcesses, OtherThreadsSeeATransactionOnlyOnceItCommits) {
  // Looks from a new thread, because the thread that owns the transaction sees its own changes
  // before they are committed.
  auto existsElsewhere = [] {
    bool exists = false;
    std::thread reader([&exists] { exists = KeyExists(HKEY_CURRENT_USER, u"Pending"); });
    reader.join();
    return exists;
  };
  vantrel::RegistryTransaction transaction;
  vantrel::testing::CreateKey(HKEY_CURRENT_USER, u"Pending");
  EXPECT_FALSE(existsElsewhere());
  ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
  EXPECT_TRUE(existsElsewhere());
}

}  // namespace
