// Keeps every watched symbol's quote current from a worker thread.
//
// Every pass interval, or at once when woken, the worker opens one Internet handle and one
// connection to the quote site, walks the watch list, downloads the page of every due entry,
// parses it and schedules the entry's next download. Failures are written to the debugger
// output and retried at a later pass. Stop interrupts whatever the worker is doing at once: it
// closes the current request (a send or read in progress fails), then the pass's Internet handle,
// which ends a connect in progress and everything else opened under it. Each of the two handles
// sits in an atomic slot; whoever takes a handle out of its slot closes it.
#pragma once

#include <atomic>
#include <functional>

#include "platform/base/sync.h"
#include "platform/inet/inet.h"
#include "plugin/quotes/quote_page_parser.h"
#include "plugin/quotes/watch_list.h"

namespace vantrel {

class QuoteFetcher {
 public:
  static constexpr DWORD kPassIntervalMs = 20000;
  // Added to a pass's start time: 20 s less 100 ns, so an entry fetched in one pass is due again
  // in the next regular one.
  static constexpr ULONGLONG kRefreshPeriod = 199'999'999;
  static constexpr DWORD kReadChunk = 2048;
  // A page that grows past this is dropped as a failed read, so an endless stream cannot exhaust
  // memory.
  static constexpr std::size_t kMaxPageBytes = 8u << 20;

  // Called on the worker thread after each pass that opened the Internet handle, with the pass
  // number (from 1). For tools and tests; the plug-in passes none.
  using PassObserver = std::function<void(unsigned pass)>;

  // Starts the worker at once, on the empty list.
  explicit QuoteFetcher(DWORD passIntervalMs = kPassIntervalMs, PassObserver onPassEnd = {});
  virtual ~QuoteFetcher();
  QuoteFetcher(const QuoteFetcher&) = delete;
  QuoteFetcher& operator=(const QuoteFetcher&) = delete;

  // Only while the worker is stopped.
  void Start();
  // Ends the worker, aborting a download in progress, and waits for it. The list stays as it is.
  void Stop();
  void Wake();
  void RequestImmediatePass();
  bool IsConnected() const;

  WatchList& List() { return watchList_; }

 private:
  static unsigned WorkerMain(void* self);
  void RunWorker();
  void RunPass(ULONGLONG nextDue);
  // One pass; false when the Internet handle could not be opened.
  bool Pass(ULONGLONG nextDue);
  // Connects and downloads every due entry, all under the pass's Internet handle.
  void WalkList(HINTERNET internet, ULONGLONG nextDue);
  void FetchEntry(HINTERNET connection, QuoteEntry& entry, ULONGLONG nextDue);
  bool IsDue(const QuoteEntry& entry);
  void CloseCurrentRequest();
  void CloseCurrentInternet();

  WatchList watchList_;  // with its lock
  UniqueHandle wakeEvent_;
  UniqueHandle workerThread_;
  std::atomic<HINTERNET> currentRequest_{nullptr};
  std::atomic<HINTERNET> currentInternet_{nullptr};  // the pass's Internet handle, for Stop
  std::atomic<bool> stop_{false};
  std::atomic<bool> connected_{false};
  std::atomic<bool> immediatePass_{false};
  QuotePageParser parser_{watchList_.Lock()};  // holds the in-tag flag; the worker's alone
  const DWORD passIntervalMs_;
  const PassObserver onPassEnd_;
  unsigned passes_ = 0;  // the worker's alone
};

}  // namespace vantrel
