// Apartments are per thread.
#include "platform/com/apartment.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/com/classes.h"
#include "platform/com/comerrors.h"

namespace {

constexpr CLSID kAnyClass = vantrel::GuidLiteral("{11111111-2222-3333-4444-555555555555}");

HRESULT CreateSomething() {
  // Starts as a non-null dummy so that the check below proves the failed call cleared it.
  IUnknown* object = reinterpret_cast<IUnknown*>(0x1);
  const HRESULT hr = CoCreateInstance(kAnyClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object));
  EXPECT_EQ(object, nullptr);
  return hr;
}

TEST(Apartment, CreatingWithoutInitializingFails) {
  // A new thread starts without an apartment, whatever the test runner's own thread has done.
  std::thread([] { EXPECT_EQ(CreateSomething(), CO_E_NOTINITIALIZED); }).join();
}

TEST(Apartment, InitializationsCountAndEachThreadHasItsOwn) {
  std::thread([] {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE still counts as an initialization, so two CoUninitialize calls are needed; the
    // refused mode change adds none.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    std::thread([] { EXPECT_FALSE(vantrel::IsComInitialized()); }).join();
    CoUninitialize();
    EXPECT_TRUE(vantrel::IsComInitialized());
    CoUninitialize();
    EXPECT_FALSE(vantrel::IsComInitialized());
    EXPECT_EQ(CreateSomething(), CO_E_NOTINITIALIZED);
    CoUninitialize();  // one too many: harmless
    // With the count back at zero the thread may choose the other mode. S_OK rather than S_FALSE
    // also shows that the surplus call left the count intact.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
  }).join();
}

TEST(Apartment, UnknownFlagsAreRefused) {
  std::thread([] {
    EXPECT_EQ(CoInitializeEx(nullptr, 0x100), E_INVALIDARG);
    int reserved = 0;
    // The reserved pointer must be null, even when the flags are valid.
    EXPECT_EQ(CoInitializeEx(&reserved, COINIT_APARTMENTTHREADED), E_INVALIDARG);
    EXPECT_FALSE(vantrel::IsComInitialized());
  }).join();
}

}  // namespace
