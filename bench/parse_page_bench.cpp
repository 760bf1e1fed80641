// ParsePage throughput on realistic pages against a plain memcpy of the same bytes. Each
// ParsePage iteration copies the page first (the parser edits it in place), so its figure
// includes one memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/quote_page_gen.h"
#include "plugin/quotes/quote_page_parser.h"
#include "plugin/quotes/watch_list.h"

namespace {

// The page is built once, outside the timed loop. The index flag chooses both the page layout and
// the symbol of the entry it is parsed into, and the two must match.
void ParsePageBench(benchmark::State& state, bool index) {
  const std::string page = vantrel::bench::MakeQuotePage(index, static_cast<std::size_t>(state.range(0)));
  // One byte more than the page, for the terminating zero: ParsePage is given a pointer and no
  // length.
  std::vector<char> buffer(page.size() + 1);
  vantrel::WatchList list;
  list.Add(index ? u"NVC500:IND" : u"NRVL:US");
  // This reference stays in use through the whole run, so nothing may be added to or removed from
  // the list after it is taken.
  vantrel::QuoteEntry& entry = *list.begin();
  vantrel::QuotePageParser parser(list.Lock());
  for (auto _ : state) {
    std::memcpy(buffer.data(), page.c_str(), page.size() + 1);
    benchmark::DoNotOptimize(parser.ParsePage(entry, buffer.data()));
    benchmark::ClobberMemory();
  }
  // The generated pages quote 101.25 and 4,512.30, so a price of zero means none was stored, and
  // the timing is reported as an error.
  if (entry.price == 0.0) state.SkipWithError("page did not parse");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

void MemcpyBench(benchmark::State& state) {
  const std::string page = vantrel::bench::MakeQuotePage(false, static_cast<std::size_t>(state.range(0)));
  std::vector<char> buffer(page.size() + 1);
  for (auto _ : state) {
    std::memcpy(buffer.data(), page.c_str(), page.size() + 1);
    // Makes the compiler treat the buffer as read, so it cannot drop copies whose result is never
    // used.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

// Page sizes of 4 KiB, 64 KiB and 1 MiB; each reaches the benchmarks as range(0).
void Sizes(benchmark::internal::Benchmark* b) { b->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20); }

BENCHMARK_CAPTURE(ParsePageBench, stock, false)->Apply(Sizes);
BENCHMARK_CAPTURE(ParsePageBench, index, true)->Apply(Sizes);
BENCHMARK(MemcpyBench)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
