// The quote site: an HTTP/1.1 server on one address and port that serves the simulated market.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quotesite/stats.h"

namespace quotesite {

struct ServerOptions {
  std::string bind_address = "127.0.0.1";
  int port = 8080;                       // 0 picks a free port
  std::uint64_t seed = 1;
  std::optional<std::int64_t> frozen_at; // Unix seconds; the clock runs when unset
  bool quiet = false;                    // no request log on standard error
  int threads = 64;                      // stalled requests each hold one
  int trickle_ms = 5;                    // pause between bytes of a TRICKLE page
  int keep_alive_seconds = 15;
  int keep_alive_requests = 10000;       // the fetcher reuses one connection for a whole pass
};

class QuoteSiteServer {
 public:
  explicit QuoteSiteServer(ServerOptions options);
  ~QuoteSiteServer();
  QuoteSiteServer(const QuoteSiteServer&) = delete;
  QuoteSiteServer& operator=(const QuoteSiteServer&) = delete;

  // Opens the listening socket; the port it listens on, or -1.
  int Bind();
  // Serves until Stop(); false when the listening socket failed.
  bool Serve();
  // From any thread, also before Serve() has started; waits for nothing.
  void Stop();

  const Stats& stats() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quotesite
