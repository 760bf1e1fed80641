// Lookups from several threads while another thread registers and withdraws a module's
// resources, as libraries load and unload beside running code.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/errors.h"
#include "platform/res/resources.h"
#include "tests/res/rc_test_support.h"
#include "tools/rc/blob_writer.h"

namespace {

TEST(ResourceThreads, LookupsStayConsistentWhileModulesComeAndGo) {
  const auto steady = rc_test::CompileText("STRINGTABLE { 1 \"steady\" }\n7 DIALOG 0, 0, 9, 9 BEGIN END\n");
  const auto coming = rc_test::CompileText("STRINGTABLE { 1 \"coming\" }\n");
  rc_test::RegisteredResources steadyModule(steady);
  ASSERT_TRUE(steadyModule.registered());
  // The address the churning module registers under, fixed so that readers can look for it.
  int anchor = 0;
  const HINSTANCE churning = reinterpret_cast<HINSTANCE>(&anchor);
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};

  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      WCHAR buffer[16];
      while (!stop.load()) {
        if (LoadStringW(steadyModule.module(), 1, buffer, 16) != 6 || std::u16string(buffer) != u"steady") ++failures;
        if (FindResourceW(steadyModule.module(), MAKEINTRESOURCEW(7), RT_DIALOG) == nullptr) ++failures;
        // Either the churning module's string or no resources at all, never anything else.
        const int got = LoadStringW(churning, 1, buffer, 16);
        if (got != 0 ? std::u16string(buffer) != u"coming" : GetLastError() != ERROR_RESOURCE_DATA_NOT_FOUND)
          ++failures;
      }
    });
  }
  std::string why;
  const std::vector<std::uint8_t> blob = vantrel::rc::WriteBlob(coming.resources, why).value();
  for (int round = 0; round < 2000; ++round) {
    ASSERT_TRUE(vantrel::res::RegisterModuleResources(churning, blob.data(), blob.size()));
    vantrel::res::UnregisterModuleResources(churning, blob.data());
  }
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
