// Several apartments using the test server at once: one factory per class whoever asks first,
// and a lock count that comes back to zero.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/comkit/server_fixture.h"

namespace comkit_test {
namespace {

using ApartmentsTest = ServerTest;

TEST_F(ApartmentsTest, ApartmentsShareTheFactoriesAndTheLockCount) {
  constexpr int kThreads = 6;
  constexpr int kObjectsEach = 40;
  // Pointers kept for comparison only; they hold no reference and are not dereferenced after the
  // threads end.
  std::vector<IClassFactory*> firstFactory(kThreads, nullptr);
  std::vector<HRESULT> failure(kThreads, S_OK);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Captures t by value because the loop goes on changing it. The vectors already have their
    // full size and each thread writes only its own elements, so they need no lock.
    threads.emplace_back([&, t] {
      if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        failure[t] = E_UNEXPECTED;
        return;
      }
      for (int i = 0; i < kObjectsEach && SUCCEEDED(failure[t]); ++i) {
        // Declared inside the loop so that both references are released before CoUninitialize ends
        // the apartment.
        ComPtr<IClassFactory> factory;
        ComPtr<ITestSettings> widget;
        HRESULT hr = CoGetClassObject(CLSID_TestWidget, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                      factory.put_void());
        if (SUCCEEDED(hr)) hr = factory->CreateInstance(nullptr, IID_ITestSettings, widget.put_void());
        if (SUCCEEDED(hr) && !widget.As<ITestNamed>()) hr = E_NOINTERFACE;
        if (i == 0) firstFactory[t] = factory.Get();
        failure[t] = hr;
      }
      CoUninitialize();
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failure[t], S_OK) << "thread " << t;
    EXPECT_EQ(firstFactory[t], firstFactory[0]) << "thread " << t;
  }
  // With every thread joined and every reference released, any count left over would make the
  // server refuse to unload.
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace comkit_test
