#include "plugin/quotes/quote_fetcher.h"

#include <vector>

#include "platform/base/debugout.h"
#include "common/quote_site.h"
#include "platform/base/systime.h"
#include "plugin/quotes/request_path.h"

namespace vantrel {

QuoteFetcher::QuoteFetcher(DWORD passIntervalMs, PassObserver onPassEnd)
    : passIntervalMs_(passIntervalMs), onPassEnd_(std::move(onPassEnd)) {
  // A new fetcher is a stopped one with nothing listed: starting it makes the wake event and the
  // worker as every later Start does.
  Start();
}

QuoteFetcher::~QuoteFetcher() {
  Stop();
  // The watch list then clears itself and deletes its lock.
}

void QuoteFetcher::Start() {
  stop_ = false;
  if (!wakeEvent_) wakeEvent_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  workerThread_.reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &QuoteFetcher::WorkerMain, this, 0, nullptr)));
}

void QuoteFetcher::Stop() {
  stop_ = true;
  CloseCurrentRequest();
  // A connect has no request to close; closing its parent ends it, and anything else of the pass.
  CloseCurrentInternet();
  if (wakeEvent_) SetEvent(wakeEvent_.get());
  if (workerThread_) {
    WaitForSingleObject(workerThread_.get(), INFINITE);
    workerThread_.reset();
  }
  wakeEvent_.reset();
}

void QuoteFetcher::Wake() {
  if (wakeEvent_) SetEvent(wakeEvent_.get());
}

void QuoteFetcher::RequestImmediatePass() { immediatePass_ = true; }

bool QuoteFetcher::IsConnected() const { return connected_; }

unsigned QuoteFetcher::WorkerMain(void* self) {
  static_cast<QuoteFetcher*>(self)->RunWorker();
  return 0;
}

void QuoteFetcher::RunWorker() {
  for (;;) {
    // Signalled or timed out, the wait ends the same way.
    if (!immediatePass_.exchange(false)) WaitForSingleObject(wakeEvent_.get(), passIntervalMs_);
    if (stop_) return;
    RunPass(SystemTimeNow() + kRefreshPeriod);
  }
}

void QuoteFetcher::RunPass(ULONGLONG nextDue) {
  const bool opened = Pass(nextDue);
  if (opened && onPassEnd_) onPassEnd_(++passes_);
}

bool QuoteFetcher::Pass(ULONGLONG nextDue) {
  HINTERNET internet = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!internet) {
    OutputDebugStringA("InternetOpenA failed\n");
    return false;
  }
  currentInternet_.store(internet);
  // As with a request: Stop may have looked at the slot just before the handle went in.
  if (stop_) {
    CloseCurrentInternet();
    return true;
  }
  WalkList(internet, nextDue);
  CloseCurrentInternet();
  return true;
}

void QuoteFetcher::WalkList(HINTERNET internet, ULONGLONG nextDue) {
  const QuoteSite& site = GetQuoteSite();
  const UniqueHinternet connection(
      InternetConnectA(internet, site.host.c_str(), site.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) {
    // A connect that Stop cut short says nothing about the site.
    if (!stop_) connected_ = false;
    OutputDebugStringA("InternetConnectA failed\n");
    return;
  }
  connected_ = true;
  for (QuoteEntry& entry : watchList_) {
    if (stop_) break;
    if (IsDue(entry)) FetchEntry(connection.get(), entry, nextDue);
  }
  // The connection closes here, before the Internet handle. If Stop closed that already, the
  // connection went with it and this close finds nothing left.
}

bool QuoteFetcher::IsDue(const QuoteEntry& entry) {
  CriticalSectionLock hold(watchList_.Lock());
  if (entry.refreshDue == kRefreshNotScheduled) return false;
  return entry.price == 0.0 || entry.refreshDue < SystemTimeNow();
}

void QuoteFetcher::FetchEntry(HINTERNET connection, QuoteEntry& entry, ULONGLONG nextDue) {
  const std::string path = QuoteRequestPath(entry.symbol);
  HINTERNET request = HttpOpenRequestA(connection, "GET", path.c_str(), "HTTP/1.1", nullptr, nullptr,
                                       INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_UI | INTERNET_FLAG_PRAGMA_NOCACHE, 1);
  currentRequest_.store(request);
  if (request == nullptr) {
    OutputDebugStringA("HttpOpenRequestA failed\n");
    return;
  }
  // Stop may have looked at the slot just before the request went in; it cannot abort what it
  // did not see, so the worker gives up here instead.
  if (stop_) {
    CloseCurrentRequest();
    return;
  }
  if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0)) {
    OutputDebugStringA("HttpSendRequest failed\n");
    CloseCurrentRequest();
    return;
  }

  std::vector<char> page;  // the body so far, NUL-terminated once it holds a byte
  bool readFailed = false;
  char chunk[kReadChunk];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request, chunk, kReadChunk, &got)) {
      readFailed = true;
      break;
    }
    if (got == 0) break;
    const std::size_t length = page.empty() ? 0 : page.size() - 1;
    if (length + got > kMaxPageBytes) {
      readFailed = true;
      break;
    }
    page.resize(length + got + 1);
    std::copy(chunk, chunk + got, page.begin() + static_cast<std::ptrdiff_t>(length));
    page.back() = '\0';
    if (stop_) break;
  }
  if (readFailed) OutputDebugStringA("InternetReadFile failed\n");

  if (!readFailed && !stop_) {
    parser_.ParsePage(entry, page.empty() ? nullptr : page.data());
    CriticalSectionLock hold(watchList_.Lock());
    entry.refreshDue = nextDue;
  }
  CloseCurrentRequest();
}

void QuoteFetcher::CloseCurrentRequest() {
  // Whoever takes the handle out of the slot closes it, so it is closed exactly once.
  if (HINTERNET request = currentRequest_.exchange(nullptr)) InternetCloseHandle(request);
}

void QuoteFetcher::CloseCurrentInternet() {
  if (HINTERNET internet = currentInternet_.exchange(nullptr)) InternetCloseHandle(internet);
}

}  // namespace vantrel
