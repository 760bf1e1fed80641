// Late binding from several threads at once: each thread its own object, all of them sharing
// the module's cached type library, found for the first time while they race.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/typelib/dispatch_call.h"
#include "tests/typelib/probe_object.h"

namespace typelib_test {
namespace {

TEST(TypeLibThreads, ConcurrentCallsOnOneSharedLibrary) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 200;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      auto probe = comkit::MakeObject<CProbe>();
      IDispatch* d = static_cast<IProbe*>(probe.Get());
      for (int i = 0; i < kRounds; ++i) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(u"count")};
        DISPID id = 0;
        if (d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id) != S_OK) ++failures[t];
        if (Call({I4(t * 1000 + i)}).On(d, id, DISPATCH_PROPERTYPUT) != S_OK) ++failures[t];
        Call get({});
        if (get.On(d, id, DISPATCH_PROPERTYGET) != S_OK || get.result.lVal != t * 1000 + i) ++failures[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace typelib_test
