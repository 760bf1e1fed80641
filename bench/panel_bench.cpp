// The plug-in's costs on the host's thread: rebuilding 500 rows (RefreshItems, timer 1), drawing
// one row (DrawItem), and the process's resident memory with 1000 symbols after the fetcher's
// pass against the local quote site. Prints its figures; asserts nothing.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/wstring.h"
#include "platform/com/bstr.h"
#include "platform/com/com.h"
#include "platform/gdi/gdi.h"
#include "plugin/panel/vantrel_plugin.h"
#include "plugin/quotes/quote_fetcher.h"
#include "tests/panel/fake_host.h"
#include "tests/quotesite/quotesite_process.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace comkit = vantrel::comkit;
using vantrel::ComPtr;
namespace sb = vantrel::sidebar;
using Plugin = ComPtr<comkit::ComObject<vantrel::panel::CVantrelPlugin>>;

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Scans the kernel's status text for the VmRSS line and returns its number, which is in KiB.
// Dropping six characters removes the label; stol then skips the blanks and stops at the unit.
// Returns -1 when there is no such line.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Takes the known symbols first and makes up the rest from their position: with 1000 wanted and
// ten known, the first invented one is X10:US. Known symbols beyond count are left out.
std::u16string SymbolList(int count, const std::vector<std::string>& known) {
  std::u16string out;
  for (int i = 0; i < count; ++i) {
    const std::string symbol = i < static_cast<int>(known.size()) ? known[i] : "X" + std::to_string(i) + ":US";
    if (!out.empty()) out += u",";
    out += vantrel::Utf8ToWide(symbol);
  }
  return out;
}

Plugin MakePlugin(std::u16string_view symbols) {
  Plugin plugin = comkit::MakeObject<vantrel::panel::CVantrelPlugin>();
  ComPtr<sb::IPanel> panel;
  plugin->QueryInterface(sb::IID_IPanel, panel.put_void());
  vantrel::UniqueBstr text(symbols);
  plugin->put_Currencies(text.get());
  return plugin;
}

// Gives every entry a quote directly, under the list's lock, so a rebuild can be timed without
// waiting for a fetch. The index moves on between the two assignments: the first entry gets price
// 10 and change +0.25, the second 11 and -0.25, so rises and falls alternate.
void Quote(const Plugin& plugin) {
  vantrel::WatchList& list = plugin->Fetcher().List();
  vantrel::CriticalSectionLock hold(list.Lock());
  int i = 0;
  for (auto& entry : list) {
    entry.price = 10.0 + i++;
    entry.change = (i % 2) ? 0.25 : -0.25;
    entry.name = u"A company of some length, Inc.";
  }
}

// A pass counts as done once no entry has refreshDue at 1 or below; an empty list is done at once.
// The lock is held for one scan only, so it is free between the caller's polls.
bool PassDone(const Plugin& plugin) {
  vantrel::WatchList& list = plugin->Fetcher().List();
  vantrel::CriticalSectionLock hold(list.Lock());
  for (auto& entry : list)
    if (entry.refreshDue <= 1) return false;
  return true;
}

}  // namespace

int main() {
  quotesite::testing::QuotesiteProcess site({"--at", "2026-03-02T15:30:00Z"});
  // Set before the first plug-in exists, because the quote site setting is read once.
  setenv("VANTREL_QUOTE_SITE", ("127.0.0.1:" + std::to_string(site.port())).c_str(), 1);
  CoInitialize(nullptr);
  panel_test::FakeHostClasses classes;

  {
    // Read before the plug-in is made, so the growth printed below includes the plug-in itself,
    // its list and its rows.
    const long before = ResidentKiB();
    Plugin plugin = MakePlugin(SymbolList(1000, {"NRVL:US", "QLFD:US", "BRWK:US", "KOOR:AU", "VLMR:FP", "KRNB:GR",
                                                 "0817:HK", "7461:JP", "BRMC:LN", "NVC500:IND"}));
    const auto start = Clock::now();
    // Polls every 20 ms, which is also about how far the pass time can be overstated. After 120
    // seconds the wait ends and the figures are printed regardless.
    while (!PassDone(plugin) && Clock::now() - start < std::chrono::seconds(120))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double passMs = Microseconds(Clock::now() - start) / 1000;
    // SendMessageW returns only when the timer message has been handled, so the memory read that
    // follows includes that work. The pass time was taken above and leaves it out.
    SendMessageW(plugin->HiddenWindowHandle(), WM_TIMER, vantrel::panel::kRefreshTimer, 0);
    std::printf("1000 symbols: first pass %.0f ms; resident memory %ld KiB before, %ld KiB after the pass and "
                "the rows (+%ld KiB)\n",
                passMs, before, ResidentKiB(), ResidentKiB() - before);
  }

  {
    Plugin plugin = MakePlugin(SymbolList(500, {}));
    Quote(plugin);
    constexpr int kRuns = 20;
    // Sending the timer message directly runs the handler on this thread without waiting for a
    // real timer, so the loop times twenty complete runs back to back.
    const auto start = Clock::now();
    for (int i = 0; i < kRuns; ++i)
      SendMessageW(plugin->HiddenWindowHandle(), WM_TIMER, vantrel::panel::kRefreshTimer, 0);
    const double perRun = Microseconds(Clock::now() - start) / kRuns;
    std::printf("RefreshItems, 500 symbols: %.0f us per run (%.2f us per row)\n", perRun, perRun / 500);

    panel_test::FakePanelService* service = panel_test::LastPanelService();
    ComPtr<sb::IPanelItemHandler> row;
    service->rows[0]->QueryInterface(sb::IID_IPanelItemHandler, row.put_void());
    const vantrel::UniqueDc dc(CreateCompatibleDC(nullptr));
    const vantrel::UniqueGdi<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), 220, 20));
    // Declared after the bitmap and the DC so that it is destroyed first: a bitmap should not be
    // deleted while it is selected into a DC.
    const vantrel::ObjectSelection selected(dc.get(), bitmap.get());
    RECT bounds{0, 0, 200, 20};
    constexpr int kDraws = 2000;
    const auto drawStart = Clock::now();
    for (int i = 0; i < kDraws; ++i) row->DrawItem(0, dc.get(), &bounds);
    std::printf("DrawItem, one row 201 px wide: %.1f us per call\n", Microseconds(Clock::now() - drawStart) / kDraws);
  }
  CoUninitialize();
  return 0;
}
