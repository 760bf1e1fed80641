// Several apartments creating classes of the same libraries at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/classes.h"
#include "platform/com/com_ptr.h"
#include "tests/com/server_library.h"
#include "tests/com/servers/test_classes.h"
#include "tests/registry/private_registry.h"

namespace {

using vantrel::ComPtr;

// Four threads create 25 wrappers each, so 100 wrapper and counter pairs pass through the shared
// lock counts. The registry is declared before the threads and outlives them, because each
// creation looks classes up in it.
TEST(ServersOnThreads, EachApartmentGetsItsOwnObjectsFromTheSharedLibraries) {
  vantrel::testing::PrivateRegistry registry;
  ASSERT_EQ(vantrel::testing::CallExport(COUNTER_LIBRARY, "DllRegisterServer"), S_OK);
  ASSERT_EQ(vantrel::testing::CallExport(WRAPPER_LIBRARY, "DllRegisterServer"), S_OK);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      // COM is initialized per thread, so each thread enters an apartment of its own and leaves it
      // after its ComPtr locals are gone.
      ASSERT_EQ(CoInitialize(nullptr), S_OK);
      for (int i = 0; i < 25; ++i) {
        ComPtr<IWrapper> wrapper;
        ASSERT_EQ(CoCreateInstance(CLSID_TestWrapper, nullptr, CLSCTX_INPROC_SERVER, IID_IWrapper, wrapper.put_void()),
                  S_OK);
        ComPtr<ICounter> counter;
        ASSERT_EQ(wrapper.As(IID_ICounter, &counter), S_OK);
        LONG value = 0;
        ASSERT_EQ(counter->Increment(&value), S_OK);
        EXPECT_EQ(value, 1);  // a new counter every time
      }
      CoUninitialize();
    });
  }
  for (std::thread& t : threads) t.join();
  // The main thread has not entered COM until now. After the joins no object is left, so one call
  // should unload both libraries.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  CoFreeUnusedLibraries();
  CoUninitialize();
  EXPECT_FALSE(vantrel::testing::IsLoaded(COUNTER_LIBRARY));
  EXPECT_FALSE(vantrel::testing::IsLoaded(WRAPPER_LIBRARY));
}

}  // namespace
