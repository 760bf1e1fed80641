// quotesite: the simulated quote site. See `quotesite --help`.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "quotesite/clock.h"
#include "quotesite/options.h"
#include "quotesite/server.h"

#if defined(__SANITIZE_THREAD__)
// Debian's cpp-httplib is a prebuilt, uninstrumented library: the thread sanitizer sees the libc
// calls it makes (memcmp on its function-local statics) but not the static-initialisation
// guards that order them, and reports races that are not there. Only calls made directly from
// that library are exempt; everything compiled here is still checked.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }
#endif

namespace {

// Turns SIGINT and SIGTERM into a call on a thread of its own. Create it before the server
// starts any thread: the signals are blocked here, so sigwait is the only place they arrive.
// It must also go before the server goes, since its thread may still be calling into it.
class SignalWatcher {
 public:
  explicit SignalWatcher(std::function<void()> on_signal) {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    signal(SIGPIPE, SIG_IGN);
    thread_ = std::thread([this, on_signal = std::move(on_signal)] {
      int sig = 0;
      sigwait(&set_, &sig);
      on_signal();
    });
  }

  // Wakes the watcher if no signal came, and waits for it.
  ~SignalWatcher() {
    if (thread_.joinable()) {
      pthread_kill(thread_.native_handle(), SIGTERM);
      thread_.join();
    }
  }

  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

 private:
  sigset_t set_;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  quotesite::CommandLine cl = quotesite::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!cl.error.empty()) {
    std::fprintf(stderr, "quotesite: %s\nTry quotesite --help.\n", cl.error.c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(quotesite::UsageText().c_str(), stdout);
    return 0;
  }

  quotesite::QuoteSiteServer server(cl.server);
  SignalWatcher signals([&server] { server.Stop(); });
  const int port = server.Bind();
  if (port < 0) {
    std::fprintf(stderr, "quotesite: cannot listen on %s port %d\n", cl.server.bind_address.c_str(), cl.server.port);
    return 1;
  }
  if (cl.print_port) {
    std::printf("%d\n", port);
    std::fflush(stdout);
  }
  if (!cl.server.quiet) {
    std::fprintf(stderr, "quotesite: serving http://%s:%d/ with seed %llu, clock %s\n", cl.server.bind_address.c_str(),
                 port, static_cast<unsigned long long>(cl.server.seed),
                 cl.server.frozen_at ? ("frozen at " + quotesite::FormatIsoUtc(*cl.server.frozen_at)).c_str() : "running");
  }
  const bool ok = server.Serve();
  return ok ? 0 : 1;
}
