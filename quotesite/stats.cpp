/*
 * Keeps running totals of connections and requests in atomics, and a per-path breakdown in a map
 * guarded by a mutex. Json() loads the totals before it takes the lock, so while requests arrive
 * the total and the per-path sum can differ for a moment.
 */
#include "quotesite/stats.h"

namespace quotesite {

namespace {

constexpr std::string_view kKnownPaths[] = {"/", "/apps/quote", "/apps/cbuilder", "/apps/news", "/_stats"};

}  // namespace

void Stats::ConnectionOpened() {
  accepted_.fetch_add(1);
  open_.fetch_add(1);
}

void Stats::ConnectionClosed() { open_.fetch_sub(1); }

void Stats::RequestStarted(std::string_view path) {
  // Folding unlisted paths into one key bounds the map whatever clients ask for, and lets Json()
  // write the keys without escaping.
  std::string_view key = "other";
  for (std::string_view known : kKnownPaths) {
    if (path == known) key = known;
  }
  requests_.fetch_add(1);
  std::lock_guard<std::mutex> lock(mutex_);
  ++by_path_[std::string(key)];
}

void Stats::MalformedRequest() {
  requests_.fetch_add(1);
  std::lock_guard<std::mutex> lock(mutex_);
  ++by_path_["malformed"];
}

std::string Stats::Json() const {
  std::string out = "{\"connections_accepted\":" + std::to_string(accepted_.load()) +
                    ",\"connections_open\":" + std::to_string(open_.load()) +
                    ",\"requests\":" + std::to_string(requests_.load()) + ",\"requests_by_path\":{";
  std::lock_guard<std::mutex> lock(mutex_);
  bool first = true;
  for (const auto& [path, count] : by_path_) {
    if (!first) out += ',';
    first = false;
    out += "\"" + path + "\":" + std::to_string(count);
  }
  out += "}}\n";
  return out;
}

}  // namespace quotesite
