// One fetcher pass over 200 symbols against the local quote site, next to the floor: the same
// 200 pages fetched by libcurl alone over one keep-alive connection. Then how long Stop takes
// while the worker's read is stalled. Prints its figures; asserts nothing.
#include <curl/curl.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

std::vector<double> StopWhileStalled(int rounds) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    vantrel::QuoteFetcher fetcher;
    fetcher.Stop();
    fetcher.List().Add(u"STALLBODY1:US");
    fetcher.List().MarkForRefresh(u"STALLBODY1:US");
    fetcher.RequestImmediatePass();
    fetcher.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    fetcher.Stop();
    times.push_back(Milliseconds(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return times;
}

}  // namespace

int main() {
  quotesite::testing::QuotesiteProcess site;
  setenv("VANTREL_QUOTE_SITE", ("127.0.0.1:" + std::to_string(site.port())).c_str(), 1);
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

  const std::vector<double> stops = StopWhileStalled(10);
  std::printf("Stop during a stalled read: median %.2f ms, max %.2f ms over %zu rounds\n", stops[stops.size() / 2],
              stops.back(), stops.size());
  return 0;
}
