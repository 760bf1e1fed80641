// Counts a fetcher's passes so that a test can wait for them: hand Observer() to the fetcher's
// constructor, then WaitFor the passes the test needs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "plugin/quotes/quote_fetcher.h"

namespace vantrel {

class PassCounter {
 public:
  // Called on the worker thread; the counter must outlive the fetcher.
  QuoteFetcher::PassObserver Observer() {
    return [this](unsigned) {
      std::lock_guard<std::mutex> hold(mutex_);
      ++passes_;
      passed_.notify_all();
    };
  }

  // True once count passes have ended, false if the timeout came first.
  bool WaitFor(unsigned count, std::chrono::seconds timeout) {
    std::unique_lock<std::mutex> hold(mutex_);
    return passed_.wait_for(hold, timeout, [&] { return passes_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable passed_;
  unsigned passes_ = 0;
};

}  // namespace vantrel
