// Where the HTTP layer's TLS library gets initialised. It keeps per-thread state, torn down when a
// thread ends and again when the process exits; a thread that had any and ends as the process exits
// races that teardown (a lock freed under a thread still taking it). So the platform initialises
// libcurl, and the TLS library under it, on the thread that loads it, and a client thread that only
// speaks plain HTTP never gets any such state. Its own executable: the check watches the library's
// initialisation from process start, through this program's own definition of it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "platform/base/sync.h"
#include "platform/inet/inet.h"

namespace {

std::atomic<int> g_calls{0};
std::atomic<int> g_callsOffTheMainThread{0};

}  // namespace

// Takes the place of the TLS library's initialisation for libcurl (the executable's definition
// comes first in symbol lookup), notes the calling thread and hands over to the real one.
extern "C" int OPENSSL_init_ssl(std::uint64_t options, const void* settings) {
  g_calls.fetch_add(1);
  if (::syscall(SYS_gettid) != ::getpid()) g_callsOffTheMainThread.fetch_add(1);
  using Init = int (*)(std::uint64_t, const void*);
  static const auto real = reinterpret_cast<Init>(::dlsym(RTLD_NEXT, "OPENSSL_init_ssl"));
  return real ? real(options, settings) : 0;
}

namespace vantrel {
namespace {

unsigned OpenAndClose(void*) {
  UniqueHinternet session(InternetOpenA("t", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  return session ? 1 : 0;
}

TEST(CryptoInitTest, AThreadThatOnlySpeaksHttpNeverInitialisesTheTlsLibrary) {
  UniqueHandle thread(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &OpenAndClose, nullptr, 0, nullptr)));
  ASSERT_TRUE(thread);
  ASSERT_EQ(WaitForSingleObject(thread.get(), 10000), WAIT_OBJECT_0);
  DWORD opened = 0;
  ASSERT_TRUE(GetExitCodeThread(thread.get(), &opened));
  EXPECT_EQ(opened, 1u);
  EXPECT_GE(g_calls.load(), 1) << "libcurl's TLS initialisation was not seen at all";
  EXPECT_EQ(g_callsOffTheMainThread.load(), 0);
}

}  // namespace
}  // namespace vantrel
