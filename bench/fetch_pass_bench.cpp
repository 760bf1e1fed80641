// One fetcher pass over 200 symbols against the local quote site, next to the floor: the same
// 200 pages fetched by libcurl alone over one keep-alive connection. Then how long Stop takes in
// each state the worker can be in: waiting, connecting to a site that takes no connection,
// sending to one that never answers, reading a page that stalls or trickles. The target is 50 ms
// at worst. Prints its figures; asserts nothing.
#include <curl/curl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/debugout.h"
#include "platform/base/wstring.h"
#include "plugin/quotes/quote_fetcher.h"
#include "plugin/quotes/request_path.h"
#include "tests/quotesite/quotesite_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// 200 symbols: every instrument of the local quote site, then tickers it does not list (their
// "no quote" pages are smaller), as a long watch list would mix them.
std::vector<std::string> Symbols() {
  std::vector<std::string> out = {
    "NRVL:US", "QLFD:US", "BRWK:US", "HLXR:US", "TMBR:US", "OSPY:US", "CDRW:US", "IWGC:US", "KOOR:AU",
    "WTTL:AU", "SNDG:AU", "BLRK:AU", "CRLX:AU", "TNDR:AU", "CRVN3:BZ", "JBTI4:BZ", "ARAX3:BZ", "PNDL3:BZ",
    "TCNB4:BZ", "VRDM3:BZ", "VLMR:FP", "CHBT:FP", "LSNC:FP", "BRGN:FP", "ORVL:FP", "MTRX:FP", "KRNB:GR",
    "STHL:GR", "WLDN:GR", "FSTR:GR", "BRKH:GR", "LNDR:GR", "0817:HK", "2389:HK", "1176:HK", "3021:HK",
    "0952:HK", "1648:HK", "VSPR:IM", "CLNA:IM", "TRVG:IM", "ALBR:IM", "PLGN:IM", "SRBL:IM", "7461:JP",
    "8243:JP", "4586:JP", "6712:JP", "9138:JP", "3327:JP", "BRMC:LN", "WXHM:LN", "ASHF:LN", "KORB:LN",
    "THSL:LN", "GLNM:LN", "ALMD:SM", "CSTR:SM", "ARNS:SM", "TRJL:SM", "VLDC:SM", "SRVN:SM", "NVPA:US",
    "QRYN:LN", "NVC500:IND", "ATLT:IND", "KRLA:IND", "PTNL:IND", "LUMX:IND", "RHNX:IND", "HBRX:IND",
    "TBRX:IND", "SKRX:IND", "THMX:IND", "MSTX:IND", "GLBX:IND"};
  for (int i = 0; out.size() < 200; ++i) out.push_back("UNLISTED" + std::to_string(i) + ":US");
  return out;
}

size_t Discard(char*, size_t size, size_t count, void* bytes) {
  *static_cast<size_t*>(bytes) += size * count;
  return size * count;
}

double CurlFloor(const quotesite::testing::QuotesiteProcess& site, const std::vector<std::string>& symbols) {
  CURL* curl = curl_easy_init();
  size_t bytes = 0;
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes);
  const auto start = Clock::now();
  for (const std::string& symbol : symbols) {
    const std::string url = "http://127.0.0.1:" + std::to_string(site.port()) + vantrel::QuoteRequestPath(vantrel::Utf8ToWide(symbol));
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_perform(curl);
  }
  const double ms = Milliseconds(Clock::now() - start);
  curl_easy_cleanup(curl);
  std::printf("  libcurl alone: %zu bytes\n", bytes);
  return ms;
}

struct PassClock {
  std::mutex mutex;
  std::condition_variable changed;
  unsigned passes = 0;
  Clock::time_point last;
};

double FetcherPass(const std::vector<std::string>& symbols) {
  PassClock clock;
  vantrel::QuoteFetcher fetcher(vantrel::QuoteFetcher::kPassIntervalMs, [&](unsigned) {
    std::lock_guard<std::mutex> hold(clock.mutex);
    ++clock.passes;
    clock.last = Clock::now();
    clock.changed.notify_all();
  });
  fetcher.Stop();
  for (const std::string& symbol : symbols) {
    fetcher.List().Add(vantrel::Utf8ToWide(symbol));
    fetcher.List().MarkForRefresh(vantrel::Utf8ToWide(symbol));
  }
  fetcher.RequestImmediatePass();
  const auto start = Clock::now();
  fetcher.Start();
  std::unique_lock<std::mutex> hold(clock.mutex);
  clock.changed.wait(hold, [&] { return clock.passes >= 1; });
  const double ms = Milliseconds(clock.last - start);
  hold.unlock();
  int priced = 0;
  for (const vantrel::QuoteEntry& e : fetcher.List()) priced += e.price != 0.0 ? 1 : 0;
  std::printf("  fetcher: %d of %zu symbols priced\n", priced, symbols.size());
  return ms;
}

constexpr int kStopRounds = 20;

// The fetcher's debug lines, one per failed call: how many of the Stops caught a call in progress.
std::atomic<int> g_failedCalls{0};

// Stop's time in milliseconds, sorted, over rounds fetchers that arrive has brought into the
// state to measure.
std::vector<double> TimeStops(const std::function<void(vantrel::QuoteFetcher&)>& arrive) {
  vantrel::SetDebugOutputSink([](std::string_view) { g_failedCalls.fetch_add(1); });
  g_failedCalls = 0;
  std::vector<double> times;
  for (int i = 0; i < kStopRounds; ++i) {
    vantrel::QuoteFetcher fetcher;
    arrive(fetcher);
    const auto start = Clock::now();
    fetcher.Stop();
    times.push_back(Milliseconds(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return times;
}

void PrintStops(const char* state, const std::vector<double>& times) {
  std::printf("  Stop while %-38s median %6.2f ms, worst %6.2f ms over %zu (%d failed calls)\n", state,
              times[times.size() / 2], times.back(), times.size(), g_failedCalls.load());
  std::fflush(stdout);
}

// A fetcher on symbol, let run until the site has the request and the worker is well into it.
void FetchUntilStuck(vantrel::QuoteFetcher& fetcher, const quotesite::testing::QuotesiteProcess& site,
                     const char16_t* symbol) {
  fetcher.Stop();
  fetcher.List().Add(symbol);
  fetcher.List().MarkForRefresh(symbol);
  const long before = site.Stat("/apps/quote");
  fetcher.RequestImmediatePass();
  fetcher.Start();
  while (site.Stat("/apps/quote") <= before) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// In a process of its own (the quote site setting is read once): the site is a loopback port
// whose accept queue is full, so every connect to it hangs until the connect timeout.
void StopWhileConnecting() {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener, 0);  // never accepted: the first connection fills the queue
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const int queued = ::socket(AF_INET, SOCK_STREAM, 0);
  ::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address);
  setenv("VANTREL_QUOTE_SITE", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
  PrintStops("connecting (accept queue full)", TimeStops([](vantrel::QuoteFetcher& fetcher) {
               fetcher.RequestImmediatePass();
               fetcher.Wake();
               std::this_thread::sleep_for(std::chrono::milliseconds(100));
             }));
  ::close(queued);
  ::close(listener);
}

}  // namespace

int main() {
  // First, before any thread exists: the connecting case in a child process with its own site.
  std::fflush(stdout);
  if (const pid_t child = fork(); child == 0) {
    StopWhileConnecting();
    std::_Exit(0);
  } else if (child > 0) {
    waitpid(child, nullptr, 0);
  }

  quotesite::testing::QuotesiteProcess site;
  setenv("VANTREL_QUOTE_SITE", ("127.0.0.1:" + std::to_string(site.port())).c_str(), 1);
  PrintStops("waiting between passes", TimeStops([](vantrel::QuoteFetcher&) {
               std::this_thread::sleep_for(std::chrono::milliseconds(20));
             }));
  PrintStops("sending (STALLHEAD: no answer)",
             TimeStops([&](vantrel::QuoteFetcher& f) { FetchUntilStuck(f, site, u"STALLHEAD1:US"); }));
  PrintStops("reading (STALLBODY: half, then stall)",
             TimeStops([&](vantrel::QuoteFetcher& f) { FetchUntilStuck(f, site, u"STALLBODY1:US"); }));
  PrintStops("reading (TRICKLE: a byte at a time)",
             TimeStops([&](vantrel::QuoteFetcher& f) { FetchUntilStuck(f, site, u"TRICKLE1:US"); }));

  const std::vector<std::string> symbols = Symbols();
  // Warm both paths once, then measure the best of five.
  CurlFloor(site, symbols);
  double floor = 1e9;
  double pass = 1e9;
  for (int round = 0; round < 5; ++round) {
    floor = std::min(floor, CurlFloor(site, symbols));
    const long before = site.Stat("connections_accepted");
    pass = std::min(pass, FetcherPass(symbols));
    std::printf("  connections for the pass: %ld\n", site.Stat("connections_accepted") - before - 1);
  }
  std::printf("pass over %zu symbols: fetcher %.1f ms, libcurl floor %.1f ms, ratio %.2f\n", symbols.size(), pass,
              floor, pass / floor);
  return 0;
}
