// Helpers shared by the internet client tests.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/inet/inet.h"

namespace vantrel::test {

// A direct session and a connection to 127.0.0.1:port; connection is null if connecting failed.
struct Client {
  UniqueHinternet session;
  UniqueHinternet connection;
};
Client ConnectTo(WORD port, DWORD accessType = INTERNET_OPEN_TYPE_DIRECT);

// An opened and sent GET; null (GetLastError tells why) if either step failed.
UniqueHinternet SendGet(HINTERNET connection, const char* path, DWORD flags = 0, const WCHAR* headers = nullptr);

struct Body {
  std::string bytes;              // everything the reads delivered
  DWORD error = ERROR_SUCCESS;    // why the last read failed, ERROR_SUCCESS if the body ended
};
Body ReadAll(HINTERNET request, DWORD chunk);

DWORD StatusCode(HINTERNET request);

// A deterministic body of length bytes that repeats no short pattern.
std::string PatternBytes(std::size_t length);

// Sets (or, given null, removes) an environment variable for the scope's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Runs call on a thread of its own and returns its result, with that thread's last error carried
// over to this one. A call still running after the watchdog ends the test process, so a hang
// fails the test instead of blocking the run.
template <typename F>
auto ReturnsWithin(std::chrono::seconds watchdog, F call) {
  auto future = std::async(std::launch::async, [call = std::move(call)]() mutable {
    auto result = call();
    return std::pair{std::move(result), GetLastError()};
  });
  if (future.wait_for(watchdog) != std::future_status::ready) {
    std::fprintf(stderr, "a call did not return within %llds\n", static_cast<long long>(watchdog.count()));
    std::abort();
  }
  auto [result, error] = future.get();
  SetLastError(error);
  return std::move(result);
}

constexpr std::chrono::seconds kWatchdog{10};

}  // namespace vantrel::test
