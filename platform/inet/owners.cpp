#include "platform/inet/owners.h"

#include <mutex>

namespace vantrel::inet {

bool AppendLine(CurlSlist& list, const char* line) {
  curl_slist* grown = curl_slist_append(list.get(), line);
  if (!grown) return false;
  (void)list.release();
  list.reset(grown);
  return true;
}

bool EnsureCurlInitialised() {
  static std::once_flag once;
  static CURLcode result = CURLE_FAILED_INIT;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result == CURLE_OK;
}

namespace {

// libcurl initialises its TLS library too, whose per-thread state is torn down when a thread ends
// and again at exit. Done on a client's thread that ends just as the process exits, the two
// teardowns would race; done here, it runs on the thread that loads the platform, before any other.
[[maybe_unused]] const bool kCurlInitialisedAtLoad = EnsureCurlInitialised();

}  // namespace

}  // namespace vantrel::inet
