// The object root through COM: interface table order, identity, reference counts, and the
// widget aggregated into an outer object.
#include <gtest/gtest.h>

#include "tests/comkit/local_classes.h"
#include "tests/comkit/server_fixture.h"

namespace comkit_test {
namespace {

using ObjectTest = ServerTest;

// Release returns the count that remains, so a matched pair reads the current count without
// changing it. The reference that p already stands for keeps the object alive throughout.
ULONG CountOf(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

TEST_F(ObjectTest, TheFirstMatchingEntryAnswers) {
  const auto widget = Create<ITestSettings>(CLSID_TestWidget, IID_ITestSettings);
  ASSERT_TRUE(widget);
  struct Case {
    const IID* iid;
    int which;
  };
  // ITestNamed is listed twice; only its second implementation has an IID of its own.
  for (const Case& c : {Case{&IID_ITestNamed, kWidgetFirstName}, Case{&IID_ITestSecondName, kWidgetSecondName}}) {
    // The second IID is also read as ITestNamed, so both cases call the same method and the
    // returned number alone tells which implementation answered.
    const auto named = widget.As<ITestNamed>(*c.iid);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Which(), c.which);
  }
}

TEST_F(ObjectTest, EveryInterfaceAnswersTheFirstEntryAsItsIdentity) {
  const auto widget = Create<ITestSettings>(CLSID_TestWidget, IID_ITestSettings);
  ASSERT_TRUE(widget);
  for (const IID* iid : {&IID_ITestSettings, &IID_ITestNamed, &IID_ITestSecondName, &IID_IPersistStreamInit,
                         &IID_IPersist}) {
    const auto p = widget.As<IUnknown>(*iid);
    ASSERT_TRUE(p);
    // ITestSettings is the first entry of the widget's table, so the pointer it was created with
    // is the expected identity whichever interface is asked.
    EXPECT_EQ(p.As<IUnknown>().Get(), static_cast<IUnknown*>(widget.Get()));
  }
  // IPersist is the IPersistStreamInit table.
  EXPECT_EQ(widget.As<IUnknown>(IID_IPersist), widget.As<IUnknown>(IID_IPersistStreamInit));
}

TEST_F(ObjectTest, AnUnknownIidIsRefusedWithANullAnswer) {
  const auto widget = Create<ITestSettings>(CLSID_TestWidget, IID_ITestSettings);
  ASSERT_TRUE(widget);
  // A valid pointer is left here on purpose, so the null below shows that the refusal overwrote
  // it.
  void* out = widget.Get();
  EXPECT_EQ(widget->QueryInterface(IID_ITestProbe, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(widget->QueryInterface(IID_ITestSettings, nullptr), E_POINTER);
}

TEST_F(ObjectTest, ReferenceCountsReturnToZero) {
  ITestSettings* widget = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_INPROC_SERVER, IID_ITestSettings,
                             reinterpret_cast<void**>(&widget)),
            S_OK);
  // Creation leaves one reference and this makes two. The query below takes a third, and the three
  // releases then give 2, 1 and 0. Raw pointers are used so that each count can be read.
  EXPECT_EQ(widget->AddRef(), 2u);
  ITestNamed* named = nullptr;
  ASSERT_EQ(widget->QueryInterface(IID_ITestNamed, reinterpret_cast<void**>(&named)), S_OK);
  // The count is shared by the whole object, so releasing through the other interface lowers the
  // same number.
  EXPECT_EQ(named->Release(), 2u);
  EXPECT_EQ(widget->Release(), 1u);
  EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
  EXPECT_EQ(widget->Release(), 0u);
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

// An outer object written with comkit aggregates the widget by hand.
class AggregatedWidgetTest : public ServerTest {
 protected:
  // The outer object must exist first, because its identity is handed to the widget at creation.
  // IID_IUnknown is the one interface that may be asked for while aggregating.
  void SetUp() override {
    ServerTest::SetUp();
    outer_ = comkit::MakeObject<CTestPlain>();
    ASSERT_TRUE(outer_);
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, Identity(), CLSCTX_INPROC_SERVER, IID_IUnknown, inner_.put_void()),
              S_OK);
  }
  void TearDown() override {
    // The inner object goes before the outer one whose identity it was given, and both go before
    // the base fixture's own cleanup.
    inner_.Reset();
    outer_.Reset();
    ServerTest::TearDown();
  }
  // The pointer given to the widget as its outer unknown, and the one the tests expect back from
  // the widget's interfaces.
  IUnknown* Identity() const { return outer_->ControllingUnknown(); }

  ComPtr<comkit::ComObject<CTestPlain>> outer_;
  ComPtr<IUnknown> inner_;  // the widget's non-delegating IUnknown
};

TEST_F(AggregatedWidgetTest, TheInnerUnknownIsSeparateFromTheIdentity) {
  EXPECT_NE(inner_.Get(), Identity());
  // Asked for IUnknown, the inner unknown answers with itself and does not pass the question on,
  // which is what leaves the owner a handle on the inner object alone.
  EXPECT_EQ(inner_.As<IUnknown>(), inner_);
}

TEST_F(AggregatedWidgetTest, TheWidgetsInterfacesDelegateToTheOuterObject) {
  const auto settings = inner_.As<ITestSettings>();
  ASSERT_TRUE(settings);
  // From inner_ the query reaches the widget, but from settings it goes to the outer object. The
  // same IID_IUnknown therefore gives different pointers on the two routes.
  EXPECT_EQ(settings.As<IUnknown>().Get(), Identity());
  // The outer object's own ITestNamed, not the widget's.
  const auto named = settings.As<ITestNamed>();
  ASSERT_TRUE(named);
  EXPECT_EQ(named->Which(), kHostName);
}

TEST_F(AggregatedWidgetTest, ReferencesToTheWidgetsInterfacesCountOnTheOuterObject) {
  const ULONG before = CountOf(Identity());
  {
    const auto settings = inner_.As<ITestSettings>();
    ASSERT_TRUE(settings);
    // Holding one widget interface adds one to the outer count, so with a count of 1 before, this
    // reads 2. The inner count stays at the single reference that inner_ holds.
    EXPECT_EQ(CountOf(Identity()), before + 1);
  }
  EXPECT_EQ(CountOf(Identity()), before);
  EXPECT_EQ(CountOf(inner_.Get()), 1u);
}

TEST_F(AggregatedWidgetTest, AggregationMustAskForIUnknown) {
  ComPtr<ITestSettings> settings;
  // Any other interface would delegate to the outer object and leave its owner without the inner
  // unknown, so COM's rules allow only IID_IUnknown here.
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, Identity(), CLSCTX_INPROC_SERVER, IID_ITestSettings,
                             settings.put_void()),
            CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(settings);
}

TEST_F(AggregatedWidgetTest, AClassThatRefusesAggregationSaysSo) {
  ComPtr<IUnknown> loner;
  // The request itself is well formed, with an outer object and IID_IUnknown, so the refusal comes
  // from the class.
  EXPECT_EQ(CoCreateInstance(CLSID_TestLoner, Identity(), CLSCTX_INPROC_SERVER, IID_IUnknown, loner.put_void()),
            CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(loner);
  // Plain, it is made as usual.
  const auto plain = Create<ITestNamed>(CLSID_TestLoner, IID_ITestNamed);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Which(), kLonerName);
}

}  // namespace
}  // namespace comkit_test
