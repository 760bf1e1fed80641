// The smart pointer: references taken and given back, and out-parameters that never leak.
#include <gtest/gtest.h>

#include "tests/comkit/local_classes.h"

namespace comkit_test {
namespace {

// Reads the count without changing it: with two references held, AddRef makes three and Release
// returns two. The caller must already hold a reference, or the Release would destroy the object.
ULONG CountOf(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

class ComPtrTest : public ::testing::Test {
 protected:
  // A failed creation stops the test here, before Object() dereferences a null pointer.
  void SetUp() override { ASSERT_TRUE(object_); }
  IUnknown* Object() const { return object_->ControllingUnknown(); }
  ULONG Count() const { return CountOf(Object()); }

  // The fixture's own reference is part of each expected count, so one further pointer gives 2.
  ComPtr<comkit::ComObject<CTestPlain>> object_ = comkit::MakeObject<CTestPlain>();
};

TEST_F(ComPtrTest, OutParametersReleaseWhatWasHeldFirst) {
  using Put = void** (*)(ComPtr<ITestNamed>&);
  const Put forms[] = {
      [](ComPtr<ITestNamed>& p) { return reinterpret_cast<void**>(p.put()); },
      [](ComPtr<ITestNamed>& p) { return p.put_void(); },
      [](ComPtr<ITestNamed>& p) { return reinterpret_cast<void**>(&p); },
  };
  for (const Put put : forms) {
    ComPtr<ITestNamed> named = object_.As<ITestNamed>();
    ASSERT_EQ(Count(), 2u);
    // Filling the same pointer twice holds one reference, not two.
    for (int round = 0; round < 2; ++round) ASSERT_EQ(Object()->QueryInterface(IID_ITestNamed, put(named)), S_OK);
    EXPECT_EQ(Count(), 2u);
    // Asking for the address is enough to release the held interface, even when nothing is written
    // through it.
    put(named);
    EXPECT_FALSE(named);
    EXPECT_EQ(Count(), 1u);
  }
}

TEST_F(ComPtrTest, CopiesTakeReferencesAndMovesCarryThem) {
  ComPtr<IUnknown> a(Object());
  EXPECT_EQ(Count(), 2u);
  ComPtr<IUnknown> b = a;
  EXPECT_EQ(Count(), 3u);
  // The reference passes from a to c, so the three are now the fixture's, b's and c's.
  ComPtr<IUnknown> c = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(Count(), 3u);
  b = c;  // the same object: no change
  EXPECT_EQ(Count(), 3u);
  b = nullptr;
  c = ComPtr<IUnknown>();
  EXPECT_EQ(Count(), 1u);
  // From a pointer to a derived interface.
  const ComPtr<ITestNamed> named = object_.As<ITestNamed>();
  // The conversion takes a reference of its own beside the one named holds.
  const ComPtr<IUnknown> base = named;
  EXPECT_EQ(Count(), 3u);
}

TEST_F(ComPtrTest, AttachAdoptsAndDetachGivesUp) {
  // Attach takes no reference, so this AddRef supplies the one that p will own and Detach will
  // hand back to raw.
  Object()->AddRef();
  ComPtr<IUnknown> p;
  p.Attach(Object());
  EXPECT_EQ(Count(), 2u);
  IUnknown* raw = p.Detach();
  EXPECT_FALSE(p);
  EXPECT_EQ(Count(), 2u);
  EXPECT_EQ(raw->Release(), 1u);
}

TEST_F(ComPtrTest, CopyToHandsOutANewReference) {
  ITestNamed* out = nullptr;
  const auto named = object_.As<ITestNamed>();
  ASSERT_EQ(named.CopyTo(&out), S_OK);
  EXPECT_EQ(out, named.Get());
  EXPECT_EQ(Count(), 3u);
  // Gives back the copied reference, so that the 3 counted after the next CopyTo stands for the
  // fixture, named and settings.
  out->Release();

  void* settings = nullptr;
  ASSERT_EQ(named.CopyTo(IID_ITestSettings, &settings), S_OK);
  EXPECT_EQ(Count(), 3u);
  static_cast<ITestSettings*>(settings)->Release();
  EXPECT_EQ(named.CopyTo(nullptr), E_POINTER);
}

TEST(ComPtrEmptyTest, QueriesOnNothingSayE_POINTER) {
  const ComPtr<IUnknown> none;
  ComPtr<ITestNamed> out;
  EXPECT_EQ(none.As(IID_ITestNamed, &out), E_POINTER);
  EXPECT_FALSE(none.As<ITestNamed>());
  // Points at itself merely to be non-null, so the null found afterwards shows that the failing
  // call cleared it.
  void* raw = &raw;
  EXPECT_EQ(none.CopyTo(IID_ITestNamed, &raw), E_POINTER);
  EXPECT_EQ(raw, nullptr);
}

TEST_F(ComPtrTest, SameObjectComparesIdentities) {
  const auto named = object_.As<ITestNamed>();
  const auto settings = object_.As<ITestSettings>();
  const auto other = comkit::MakeObject<CTestPlain>();
  // The two interface pointers may have different addresses within one object, so equality has to
  // be decided on the object's identity.
  EXPECT_TRUE(vantrel::SameObject(named.Get(), settings.Get()));
  EXPECT_FALSE(vantrel::SameObject(named.Get(), other->ControllingUnknown()));
}

}  // namespace
}  // namespace comkit_test
