// quote-fetch [--passes N] SYMBOL...: runs the quote fetcher over the given symbols against the
// quote site setting and prints every entry after each pass, one JSON line per entry. Without
// --passes it stops after the first pass that leaves every symbol with a price, or after three.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/sync.h"
#include "platform/base/wstring.h"
#include "plugin/quotes/quote_fetcher.h"
#include "plugin/quotes/quote_page_parser.h"
#include "tools/entry_json.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) { interrupted = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: quote-fetch [--passes N] SYMBOL...\n"
               "Fetches the quote pages of SYMBOL... from the quote site (VANTREL_QUOTE_SITE=host[:port])\n"
               "and prints every entry as a JSON line after each pass.\n");
  return 2;
}

// The slot texts as the entry now holds them: "N.A." or the stored value, in layout order.
std::vector<std::u16string> EntrySlots(vantrel::QuoteEntry& entry) {
  std::vector<std::u16string> slots;
  const vantrel::PageLayout layout = entry.isIndex ? vantrel::IndexLayout() : vantrel::StockLayout();
  for (const vantrel::PageLabel& label : layout) {
    if (entry.naMask & vantrel::SlotBit(label.slot)) {
      slots.push_back(u"N.A.");
    } else {
      const double* field = vantrel::SlotField(entry, label.slot);
      slots.push_back(vantrel::Utf8ToWide(field != nullptr ? vantrel::tools::JsonNumber(*field)
                                                           : std::to_string(entry.volume)));
    }
  }
  return slots;
}

}  // namespace

int main(int argc, char** argv) {
  int passes = 0;
  std::vector<std::u16string> symbols;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) {
      passes = std::atoi(argv[++i]);
      if (passes <= 0) return Usage();
    } else if (std::strcmp(argv[i], "--help") == 0 || argv[i][0] == '-') {
      return Usage();
    } else {
      symbols.push_back(vantrel::Utf8ToWide(argv[i]));
    }
  }
  if (symbols.empty()) return Usage();
  const int maxPasses = passes > 0 ? passes : 3;

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::atomic<bool> done{false};
  vantrel::QuoteFetcher* fetcherRef = nullptr;
  vantrel::QuoteFetcher fetcher(vantrel::QuoteFetcher::kPassIntervalMs, [&](unsigned pass) {
    // Runs on the worker between passes; the lock keeps each entry's values of one parse.
    vantrel::WatchList& list = fetcherRef->List();
    bool allPriced = true;
    for (vantrel::QuoteEntry& entry : list) {
      std::string line;
      {
        vantrel::CriticalSectionLock hold(list.Lock());
        allPriced = allPriced && entry.price != 0.0;
        line = "{\"symbol\": " + vantrel::tools::JsonString(entry.symbol) + ", " +
               vantrel::tools::EntryJsonFields(entry.refreshDue > vantrel::kRefreshAtNextPass, entry, EntrySlots(entry)) +
               ", \"refreshDue\": " + std::to_string(entry.refreshDue) +
               ", \"connected\": " + (fetcherRef->IsConnected() ? "true" : "false") + "}";
      }
      std::cout << line << '\n';
    }
    std::cout << std::flush;
    if (static_cast<int>(pass) >= maxPasses || (passes == 0 && allPriced)) done = true;
  });
  fetcherRef = &fetcher;

  // As the plug-in replaces its list: stop, add and mark every symbol, then an immediate pass.
  fetcher.Stop();
  for (const std::u16string& symbol : symbols) {
    fetcher.List().Add(symbol);
    fetcher.List().MarkForRefresh(symbol);
  }
  fetcher.RequestImmediatePass();
  fetcher.Start();

  while (!done && !interrupted) Sleep(20);
  fetcher.Stop();
  return interrupted ? 130 : 0;
}
