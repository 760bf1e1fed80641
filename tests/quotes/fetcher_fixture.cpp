#include "tests/quotes/fetcher_fixture.h"

#include <curl/curl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vantrel {

QuoteSiteChild::QuoteSiteChild() {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const char* argv[] = {QUOTESITE_PATH, "--port", "0", "--print-port", "--quiet", "--seed", "7", nullptr};
  const int spawned = posix_spawn(&pid_, QUOTESITE_PATH, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) throw std::runtime_error("cannot start " QUOTESITE_PATH);
  FILE* lines = fdopen(out[0], "r");
  if (lines == nullptr || std::fscanf(lines, "%d", &port_) != 1) throw std::runtime_error("quote site gave no port");
  // The rest of its output is not read; it writes only the port line.
  std::fclose(lines);
}

QuoteSiteChild::~QuoteSiteChild() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

namespace {
size_t AppendBody(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}
}  // namespace

long QuoteSiteChild::Stat(const std::string& name) const {
  std::string body;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return -1;
  const std::string url = "http://127.0.0.1:" + std::to_string(port_) + "/_stats";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (result != CURLE_OK) return -1;
  std::smatch match;
  if (!std::regex_search(body, match, std::regex("\"" + name + "\"\\s*:\\s*(\\d+)"))) return -1;
  return std::stol(match[1]);
}

QuoteSiteChild& FetcherFixture::site() {
  static QuoteSiteChild child;
  static const bool pointed = [] {
    const std::string value = "127.0.0.1:" + std::to_string(child.port());
    return setenv("VANTREL_QUOTE_SITE", value.c_str(), 1) == 0;
  }();
  (void)pointed;
  return child;
}

FetcherFixture::~FetcherFixture() { fetcher_.reset(); }

QuoteFetcher& FetcherFixture::MakeFetcher(DWORD passIntervalMs) {
  site();
  fetcher_ = std::make_unique<QuoteFetcher>(passIntervalMs, [this](unsigned) {
    std::lock_guard<std::mutex> hold(mutex_);
    ++passes_;
    passed_.notify_all();
  });
  return *fetcher_;
}

void FetcherFixture::ReplaceList(const std::vector<std::u16string>& symbols) {
  fetcher_->Stop();
  fetcher_->List().Clear();
  for (const std::u16string& symbol : symbols) {
    fetcher_->List().Add(symbol);
    fetcher_->List().MarkForRefresh(symbol);
  }
  fetcher_->Wake();
  fetcher_->RequestImmediatePass();
  fetcher_->Start();
}

bool FetcherFixture::WaitForPasses(unsigned count, std::chrono::seconds timeout) {
  std::unique_lock<std::mutex> hold(mutex_);
  return passed_.wait_for(hold, timeout, [&] { return passes_ >= count; });
}

QuoteEntry& FetcherFixture::Entry(std::u16string_view symbol) {
  for (QuoteEntry& entry : fetcher_->List()) {
    if (entry.symbol == symbol) return entry;
  }
  throw std::logic_error("no such entry");
}

bool FetcherFixture::ReturnsWithin(std::chrono::seconds timeout, const std::function<void()>& fn) {
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!done) {
      std::fprintf(stderr, "call did not return within %lld s\n", static_cast<long long>(timeout.count()));
      std::_Exit(1);
    }
  });
  fn();
  done = true;
  watchdog.join();
  return true;
}

}  // namespace vantrel
