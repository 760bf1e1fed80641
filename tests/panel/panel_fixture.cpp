/*
 * Prepares the COM and fake-host state a panel test needs and drives the plug-in on the test's own
 * thread. The quote site's address goes into the environment during start-up; after that each test
 * gets freshly registered host classes and an empty call log. Tests send timer messages straight
 * to the plug-in's hidden window, then read the outcome from the call log or the fake panel
 * service's rows.
 */
#include "tests/panel/panel_fixture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/com/bstr.h"
#include "platform/com/com.h"
#include "platform/user/user.h"
#include "plugin/quotes/quote_fetcher.h"

namespace panel_test {

namespace {

// Points the process's quote site, read once on first use, at a socket that takes connections
// and never answers: rows see a connected fetcher and the test's own quotes. The offline tests
// get a port that refuses every connection instead.
struct SiteForTheTests {
#ifdef PANEL_TEST_OFFLINE
  SiteForTheTests() {
    // The temporary listener lives until the end of this statement, so its port is closed before
    // the address is published and a connect to it fails.
    const std::string address = std::optional<ListeningSite>(std::in_place)->Address();  // closed again at once
    setenv("VANTREL_QUOTE_SITE", address.c_str(), 1);
  }
#else
  SiteForTheTests() { setenv("VANTREL_QUOTE_SITE", site.Address().c_str(), 1); }
  ListeningSite site;
#endif
};
// At namespace scope, so the variable is set before the first test runs; the listening variant
// also keeps its socket open until the process ends.
const SiteForTheTests siteForTheTests;

}  // namespace

std::vector<std::uint8_t> StreamBytes(IStream* stream) {
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
  // Writing left the position at the end, so without this rewind the read would return nothing.
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  bytes.resize(read);
  return bytes;
}

ComPtr<IStream> StreamOf(const std::vector<std::uint8_t>& bytes) {
  ComPtr<IStream> stream;
  CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
  ULONG written = 0;
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  return stream;
}

// Fields are little-endian, and the length counts bytes including the two-byte NUL: 14 characters
// give 2 * 14 + 2 = 30, and 4 + 2 + 4 + 30 = 40 bytes in all.
std::vector<std::uint8_t> SettingsBytes(std::uint32_t version, std::uint16_t invert, std::u16string_view symbols) {
  std::vector<std::uint8_t> out;
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  put(version, 4);
  put(invert, 2);
  put(static_cast<std::uint32_t>(2 * symbols.size() + 2), 4);
  for (char16_t c : symbols) put(c, 2);
  put(0, 2);
  return out;
}

void PanelTest::SetUp() {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  Calls().calls.clear();
  classes_.emplace();
  debug_.emplace();
}

void PanelTest::TearDown() {
  // Queued messages are delivered while the fake classes are still registered; COM is closed last.
  Pump();
  classes_.reset();
  debug_.reset();
  CoUninitialize();
}

Plugin PanelTest::MakePlugin(bool withService) {
  Plugin plugin = comkit::MakeObject<CVantrelPlugin>();
  EXPECT_TRUE(plugin);
  if (plugin && withService) {
    ComPtr<sb::IPanel> panel;
    // Asking for IPanel is what makes the plug-in create its panel service; without one InitNew
    // fails.
    EXPECT_EQ(plugin->QueryInterface(sb::IID_IPanel, panel.put_void()), S_OK);
  }
  return plugin;
}

void PanelTest::Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

void PanelTest::Tick(const Plugin& plugin, UINT_PTR timer) {
  // SendMessageW runs the window procedure before it returns, so a test can check the effects at
  // once without waiting for a real timer.
  SendMessageW(plugin->HiddenWindowHandle(), WM_TIMER, timer, 0);
}

bool PanelTest::WaitConnected(const Plugin& plugin) {
  for (int i = 0; i < 1000 && !plugin->Fetcher().IsConnected(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return plugin->Fetcher().IsConnected();
}

void PanelTest::Watch(const Plugin& plugin, std::u16string_view symbols) {
  vantrel::UniqueBstr text(symbols);
  ASSERT_EQ(plugin->put_Currencies(text.get()), S_OK);
  ASSERT_TRUE(WaitConnected(plugin));
}

void PanelTest::SetQuote(const Plugin& plugin, std::u16string_view symbol, double price, double change, double percent,
                         std::u16string name, DWORD naMask) {
  vantrel::WatchList& list = plugin->Fetcher().List();
  vantrel::QuoteEntry* entry = nullptr;
  ASSERT_EQ(list.FindVisible(symbol, entry), 0);
  // The fetcher's worker thread shares the entries, so the fields change together under the list's
  // lock.
  vantrel::CriticalSectionLock hold(list.Lock());
  entry->price = price;
  entry->change = change;
  entry->changePercent = percent;
  entry->name = std::move(name);
  entry->naMask = naMask;
}

std::u16string PanelTest::Currencies(const Plugin& plugin) {
  vantrel::UniqueBstr value;
  EXPECT_EQ(plugin->get_Currencies(value.put()), S_OK);
  return std::u16string(value.view());
}

std::vector<Row> PanelTest::Rows() {
  std::vector<Row> rows;
  FakePanelService* service = LastPanelService();
  if (service == nullptr) return rows;
  for (const auto& handle : service->rows) {
    Row row;
    handle->QueryInterface(sb::IID_IPanelItemHandler, row.handler.put_void());
    ComPtr<sb::IPanelItem> item;
    handle->QueryInterface(sb::IID_IPanelItem, item.put_void());
    // This raw pointer takes no reference; use it only while the service still holds the row.
    row.item = static_cast<FakePanelItem*>(item.Get());
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace panel_test
