// Counters behind GET /_stats, so a test can tell how many connections a pass of the fetcher
// opened and whether it closed them.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace quotesite {

class Stats {
 public:
  void ConnectionOpened();
  void ConnectionClosed();
  // `path` without its query; paths the site does not serve are counted together.
  void RequestStarted(std::string_view path);
  void MalformedRequest();

  std::uint64_t connections_accepted() const { return accepted_.load(); }
  std::uint64_t connections_open() const { return open_.load(); }
  std::uint64_t requests() const { return requests_.load(); }

  // {"connections_accepted":N,"connections_open":N,"requests":N,"requests_by_path":{...}}
  std::string Json() const;

 private:
  std::atomic<std::uint64_t> accepted_{0};
  std::atomic<std::uint64_t> open_{0};
  std::atomic<std::uint64_t> requests_{0};
  mutable std::mutex mutex_;
  std::map<std::string, std::uint64_t, std::less<>> by_path_;
};

// Counts a connection as open for the lifetime of this object.
class OpenConnection {
 public:
  explicit OpenConnection(Stats& stats) : stats_(stats) { stats_.ConnectionOpened(); }
  ~OpenConnection() { stats_.ConnectionClosed(); }
  OpenConnection(const OpenConnection&) = delete;
  OpenConnection& operator=(const OpenConnection&) = delete;

 private:
  Stats& stats_;
};

}  // namespace quotesite
