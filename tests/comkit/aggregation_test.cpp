// Inner objects: made on first demand, retried after a failed creation, per IID or blind, and
// the controlling unknown handed down through two levels of aggregation.
#include <gtest/gtest.h>

#include "tests/comkit/local_classes.h"
#include "tests/comkit/server_fixture.h"

namespace comkit_test {
namespace {

using AggregationTest = ServerTest;

TEST_F(AggregationTest, TheInnerObjectIsMadeOnFirstDemandAndRetriedAfterAFailure) {
  auto host = comkit::MakeObject<CTestHost>();
  ASSERT_TRUE(host);
  EXPECT_EQ(host->Inner(), nullptr);

  ComPtr<ITestSettings> settings;
  EXPECT_EQ(host->QueryInterface(IID_ITestSettings, settings.put_void()), E_NOINTERFACE);  // not registered yet
  EXPECT_FALSE(settings);
  EXPECT_EQ(host->Inner(), nullptr);

  RegisterServerClass(CLSID_TestLateInner);
  ASSERT_EQ(host->QueryInterface(IID_ITestSettings, settings.put_void()), S_OK);
  IUnknown* const inner = host->Inner();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(settings.As<IUnknown>().Get(), host->ControllingUnknown());
  EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);

  // Kept, not made again.
  EXPECT_TRUE(host.As<IPersistStreamInit>());
  EXPECT_EQ(host->Inner(), inner);

  settings.Reset();
  host.Reset();
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

TEST_F(AggregationTest, TheTableAnswersBeforeTheInnerObject) {
  RegisterServerClass(CLSID_TestLateInner);
  auto host = comkit::MakeObject<CTestHost>();
  ASSERT_TRUE(host);
  ASSERT_TRUE(host.As<ITestSettings>());
  // The widget has an ITestNamed too; the host's own comes first.
  const auto named = host.As<ITestNamed>();
  ASSERT_TRUE(named);
  EXPECT_EQ(named->Which(), kHostName);
  // An IID neither holds.
  EXPECT_FALSE(host.As<IUnknown>(IID_ITestProbe));
}

TEST_F(AggregationTest, AnAggregateEntryPassesOnlyItsOwnIid) {
  auto picky = comkit::MakeObject<CTestPicky>();
  ASSERT_TRUE(picky);
  EXPECT_TRUE(picky.As<ITestSettings>());
  EXPECT_FALSE(picky.As<IPersistStreamInit>());
}

TEST_F(AggregationTest, AnAggregatedObjectMakesItsInnerObjectForTheOutermostIdentity) {
  RegisterServerClass(CLSID_TestLateInner);
  const auto hostFactory = comkit::MakeClassFactory<CTestHost>();
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_TestHost, hostFactory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  {
    auto outer = comkit::MakeObject<CTestOuter>();
    ASSERT_TRUE(outer);
    // Outer -> host (blind) -> widget (blind): the widget's interfaces all speak for the outer.
    const auto settings = outer.As<ITestSettings>();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings.As<IUnknown>().Get(), outer->ControllingUnknown());
    EXPECT_EQ(settings.As<ITestNamed>()->Which(), kOuterName);
    EXPECT_EQ(comkit::ThisModule().LockCount(), 2);  // the outer and the host
  }
  EXPECT_EQ(comkit::ThisModule().LockCount(), 0);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

}  // namespace
}  // namespace comkit_test
