// Two servers registering at once (an installer running two registrations side by side): each
// run is its own transaction, so both succeed and neither sees half of the other.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/comkit/registrar/registrar.h"
#include "platform/registry/transaction.h"
#include "tests/registrar/class_scripts.h"
#include "tests/registrar/private_registry.h"

namespace vantrel::testing {
namespace {

using comkit::Replacements;
using comkit::RunRegistryScript;

class ConcurrentRuns : public PrivateRegistry {};

TEST_F(ConcurrentRuns, EachScriptRunsWholeWhileAnotherRuns) {
  const Replacements replacements = {{u"MODULE", u"/opt/lib.so"}, {u"APPID", u""}};
  ASSERT_EQ(RunRegistryScript(kControlScript, true, replacements), S_OK);
  const std::string control = DumpKey(HKEY_CLASSES_ROOT, u"CLSID\\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}");
  constexpr int kRounds = 20;
  std::atomic<int> failures{0};
  std::atomic<int> halfSeen{0};
  std::thread plugin([&] {
    for (int i = 0; i < kRounds; ++i) {
      if (RunRegistryScript(kPluginScript, true, replacements) != S_OK) ++failures;
      if (RunRegistryScript(kPluginScript, i + 1 == kRounds, replacements) != S_OK) ++failures;
      // The control's class key is deleted and written again by every run of its script; read
      // in one transaction, it is never caught in between.
      RegistryTransaction snapshot;
      if (DumpKey(HKEY_CLASSES_ROOT, u"CLSID\\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}") != control) ++halfSeen;
    }
  });
  std::thread controlThread([&] {
    for (int i = 0; i < kRounds; ++i) {
      if (RunRegistryScript(kControlScript, true, replacements) != S_OK) ++failures;
    }
  });
  plugin.join();
  controlThread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(halfSeen, 0);
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"CLSID\\{020E665D-53D9-428f-8735-B4B6CC72DC43}\\InprocServer32"));
  EXPECT_EQ(DumpKey(HKEY_CLASSES_ROOT, u"CLSID\\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}"), control);
}

}  // namespace
}  // namespace vantrel::testing
