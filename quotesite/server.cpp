/*
 * Runs the site on httplib behind a hidden implementation class. The owner calls Bind, then Serve,
 * which blocks until another thread calls Stop. Worker threads take one connection each and loop
 * over its requests, logging each one after it is processed. The stop flags and the mutex let Stop
 * arrive before, during or after Serve.
 */
#include "quotesite/server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "quotesite/clock.h"
#include "quotesite/connection.h"
#include "quotesite/market.h"
#include "quotesite/routes.h"

namespace quotesite {

class QuoteSiteServer::Impl {
 public:
  explicit Impl(ServerOptions options)
      : options_(std::move(options)),
        market_(options_.seed),
        clock_(options_.frozen_at),
        site_{options_, market_, clock_, stats_},
        http_(*this) {
    const auto threads = static_cast<std::size_t>(options_.threads);
    // httplib owns and deletes the pool. A connection keeps its worker until it ends, so this
    // number also limits how many are served at once.
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_.set_keep_alive_max_count(static_cast<std::size_t>(options_.keep_alive_requests));
    http_.set_keep_alive_timeout(options_.keep_alive_seconds);
    http_.set_default_headers({{"Server", "Quotesite/1.0"}, {"Cache-Control", "no-cache"}});
    RegisterRoutes(http_, site_);
  }

  // Returns the port in use, or -1 on failure. Port 0 lets the system choose, so the caller learns
  // the real port only from this result.
  int Bind() {
    if (options_.port == 0) return http_.bind_to_any_port(options_.bind_address);
    return http_.bind_to_port(options_.bind_address, options_.port) ? options_.port : -1;
  }

  bool Serve() {
    {
      std::lock_guard<std::mutex> lock(state_mutex_);
      // Checked under the same lock that sets `serving_`: either Stop sees the server as serving,
      // or Serve sees the stop and returns without listening. That counts as success.
      if (stopping_.load()) return true;
      serving_ = true;
    }
    bool ok = http_.listen_after_bind();
    std::lock_guard<std::mutex> lock(state_mutex_);
    serving_ = false;
    // Frees a Stop that is still waiting for an accept loop that failed to start or has already
    // ended.
    listen_done_ = true;
    return ok;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(state_mutex_);
      stopping_.store(true);
      if (!serving_) return;
    }
    // httplib's stop() only takes effect once its accept loop runs, and must be called once.
    for (;;) {
      if (http_.is_running()) {
        // With several callers of Stop, the exchange lets just one of them reach http_.stop().
        if (!stop_called_.exchange(true)) http_.stop();
        return;
      }
      {
        std::lock_guard<std::mutex> lock(state_mutex_);
        if (listen_done_) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  const Stats& stats() const { return stats_; }

 private:
  class Http final : public httplib::Server {
   public:
    explicit Http(Impl& owner) : owner_(owner) {}

   private:
    // Replaces httplib's per-connection loop; see connection.h for why.
    bool process_and_close_socket(socket_t sock) override {
      OpenConnection counted(owner_.stats_);
      Connection conn(sock, owner_.stopping_, StreamTimeouts{});
      CurrentConnectionScope current(conn);
      const auto idle = std::chrono::seconds(keep_alive_timeout_sec_);
      // Counts down the requests this connection may still make. At 1 process_request is told to
      // close, so the client learns that this response is the last.
      for (std::size_t left = keep_alive_max_count_; left > 0 && !owner_.stopping_.load(); --left) {
        if (!conn.WaitForRequest(idle)) break;
        bool connection_closed = false;
        // A fresh record for each request; a leftover `started` would make a malformed request
        // look already counted.
        conn.record() = RequestRecord{};
        bool ok = process_request(conn, left == 1, connection_closed,
                                  [this](httplib::Request& req) { OnRequestParsed(owner_.site_, req); });
        // Logged before the loop decides to end, so an aborted request gets its line too.
        owner_.LogRequest(conn);
        if (!ok || connection_closed || conn.aborted() || conn.close_after_response()) break;
      }
      return true;
    }

    Impl& owner_;
  };

  void LogRequest(Connection& conn) {
    const RequestRecord& r = conn.record();
    if (options_.quiet || !r.started) return;
    std::string ip;
    int port = 0;
    conn.get_remote_ip_and_port(ip, port);
    // Uses a clock of its own instead of clock_, so a time frozen with --at does not stamp the
    // log. A record without a status shows "-".
    std::string line = FormatIsoUtc(SimClock().Now()) + " " + ip + ":" + std::to_string(port) + " \"" + r.request_line +
                       "\" " + (r.status > 0 ? std::to_string(r.status) : "-") + " " + std::to_string(r.bytes) +
                       (conn.aborted() ? " aborted" : "") + "\n";
    // Written in one call so that lines from different workers do not mix.
    std::fwrite(line.data(), 1, line.size(), stderr);
  }

  // Members are built in this order: market_ and clock_ read options_, and site_ refers to the
  // four before it. http_ comes last, so it is destroyed first, while everything its handlers use
  // still exists.
  ServerOptions options_;
  Market market_;
  SimClock clock_;
  Stats stats_;
  Site site_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> stop_called_{false};
  std::mutex state_mutex_;
  bool serving_ = false;
  bool listen_done_ = false;
  Http http_;
};

QuoteSiteServer::QuoteSiteServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defined here because deleting the Impl needs its full type.
QuoteSiteServer::~QuoteSiteServer() = default;
int QuoteSiteServer::Bind() { return impl_->Bind(); }
bool QuoteSiteServer::Serve() { return impl_->Serve(); }
void QuoteSiteServer::Stop() { impl_->Stop(); }
const Stats& QuoteSiteServer::stats() const { return impl_->stats(); }

}  // namespace quotesite
