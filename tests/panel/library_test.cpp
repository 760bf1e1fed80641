// The HalvernVantrel library as the host meets it: loaded through the registry by CLSID, its
// rows filled from the local quote site, every object released and the library unloaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/base/wstring.h"
#include "platform/com/bstr.h"
#include "platform/com/com.h"
#include "platform/registry/registry.h"
#include "plugin/panel/ole_interfaces.h"
#include "plugin/panel/quote_text.h"
#include "plugin/quotes/quote_page_parser.h"
#include "plugin/quotes/watch_list.h"
#include "tests/panel/fake_host.h"
#include "tests/quotesite/quotesite_process.h"
#include "tests/quotesite/raw_http.h"
#include "tests/registry/private_registry.h"
#include "vantrel_lib.h"

namespace panel_test {
namespace {

// Given to the site as its time. The test fetches each page a second time to learn what to expect,
// so both fetches have to yield the same values.
constexpr const char* kFrozenAt = "2026-03-02T15:30:00Z";

// The quote site runs for the whole program, started on the main thread before any test, so the
// process's quote site setting (read once) names it.
class SiteEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The process comes first because its port is not known until it runs; the setting is then
    // written for the library to read.
    site_ = std::make_unique<quotesite::testing::QuotesiteProcess>(std::vector<std::string>{"--at", kFrozenAt});
    setenv("VANTREL_QUOTE_SITE", ("127.0.0.1:" + std::to_string(site_->port())).c_str(), 1);
  }
  void TearDown() override { site_.reset(); }
  static int Port() { return site_->port(); }

 private:
  // Static, so that Served() can ask for the port without having the environment object.
  static inline std::unique_ptr<quotesite::testing::QuotesiteProcess> site_;
};
// Registered during static initialisation, ahead of the test run. GoogleTest takes ownership of
// the object and deletes it.
const auto* const kSite = ::testing::AddGlobalTestEnvironment(new SiteEnvironment);

bool LibraryLoaded() {
  // RTLD_NOLOAD gives a handle only if the library is already in memory, but that handle counts as
  // a reference. Without the dlclose this check would itself keep the library loaded.
  void* handle = dlopen(HALVERN_VANTREL_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

void WriteDefault(const std::u16string& key, const std::u16string& value) {
  vantrel::UniqueHkey k;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(), nullptr),
            ERROR_SUCCESS);
  // A null value name writes the key's default value. The size is in bytes and includes the
  // terminator: three characters take (3 + 1) * 2 = 8.
  RegSetValueExW(k.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

// Order matters at both ends. COM is initialised before the fakes are registered, and they are
// withdrawn before it is shut down, which is why classes_ is optional and not a plain member.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const std::u16string clsid = u"CLSID\\{020E665D-53D9-428F-8735-B4B6CC72DC43}";
    WriteDefault(clsid + u"\\InprocServer32", vantrel::Utf8ToWide(HALVERN_VANTREL_LIBRARY));
    // Together the two entries lead from the ProgID to the CLSID and from there to the library's
    // path.
    WriteDefault(u"HalvernVantrel.Plugin.1\\CLSID", u"{020E665D-53D9-428F-8735-B4B6CC72DC43}");
    classes_.emplace();
  }
  void TearDown() override {
    classes_.reset();
    // Unloads libraries that report no live objects. A test's own pointers are locals, already
    // released by now, so a library still loaded points to a leak.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(LibraryLoaded()) << "every object released, the library goes";
    CoUninitialize();
  }
  // Handles the messages already waiting for this thread and returns as soon as the queue is
  // empty, without blocking.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  vantrel::testing::PrivateRegistry registry_;
  std::optional<FakeHostClasses> classes_;
};

// What the site serves for a symbol, parsed as the fetcher parses it.
vantrel::QuoteValues Served(const std::u16string& symbol) {
  // A list of one, so its first entry is the one the page is parsed into. Since this is the
  // plug-in's own parser, the test checks that values reach the rows intact, not that the parsing
  // is right.
  vantrel::WatchList list;
  list.Add(symbol);
  vantrel::QuotePageParser parser(list.Lock());
  auto page = quotesite::testing::HttpGet(SiteEnvironment::Port(), "/apps/quote?ticker=" + vantrel::WideToUtf8(symbol));
  parser.ParsePage(*list.begin(), page.body.data());
  return list.Snapshot(*list.begin());
}

TEST_F(LibraryTest, RowsCarryTheNamesAndValuesTheSiteServed) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"HalvernVantrel.Plugin.1", &clsid), S_OK);
  ComPtr<IPersistStreamInit> plugin;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStreamInit, plugin.put_void()), S_OK);
  ComPtr<sb::IPanel> panel;
  ASSERT_EQ(plugin->QueryInterface(sb::IID_IPanel, panel.put_void()), S_OK);
  // The service belongs to the plug-in and this pointer does not keep it alive, so it is not used
  // after the plug-in is released below.
  FakePanelService* service = LastPanelService();
  ASSERT_NE(service, nullptr);

  const std::vector<std::u16string> symbols = {u"NRVL:US", u"NVC500:IND"};
  ComPtr<IVantrelPlugin> automation = plugin.As<IVantrelPlugin>(IID_IVantrelPlugin);
  vantrel::UniqueBstr text(std::u16string_view(u"NRVL:US,NVC500:IND"));
  ASSERT_EQ(automation->put_Currencies(text.get()), S_OK);

  // The worker fetches on its own thread; each menu command rebuilds the rows from what it has.
  ComPtr<IContextMenu> menu = plugin.As<IContextMenu>(IID_IContextMenu);
  // True once both rows exist and each title holds " - ", which joins symbol and name. A row still
  // waiting reads "retrieving data..." and has no such separator.
  auto quoted = [&] {
    if (service->rows.size() != symbols.size()) return false;
    for (auto& handle : service->rows) {
      ComPtr<sb::IPanelItem> item;
      handle->QueryInterface(sb::IID_IPanelItem, item.put_void());
      if (static_cast<FakePanelItem*>(item.Get())->title.find(u" - ") == std::u16string::npos) return false;
    }
    return true;
  };
  CMINVOKECOMMANDINFO info{};
  // Up to 300 rounds of 50 ms, so about 15 seconds at worst; the loop ends as soon as both names
  // are there.
  for (int i = 0; i < 300 && !quoted(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pump();
    menu->InvokeCommand(&info);
  }
  // Has to stop the test on failure, because the loop below indexes the rows by symbol and relies
  // on there being as many.
  ASSERT_TRUE(quoted());
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    ComPtr<sb::IPanelItem> line;
    service->rows[i]->QueryInterface(sb::IID_IPanelItem, line.put_void());
    const auto* row = static_cast<FakePanelItem*>(line.Get());
    const auto served = Served(symbols[i]);
    ASSERT_FALSE(served.name.empty());
    EXPECT_EQ(Utf8(row->title), Utf8(symbols[i] + u" - " + served.name));
    EXPECT_EQ(Utf8(row->value), Utf8(vantrel::panel::ValueLine(served)));
    EXPECT_EQ(Utf8(row->longName), Utf8(served.name));
  }

  // Taken while the service still lists its rows; from here on this reference alone keeps the
  // first row alive.
  ComPtr<IUnknown> anyRow(service->rows[0].Get());
  // Each of these four pointers holds the plug-in, so all must go before it can be destroyed.
  panel.Reset();
  automation.Reset();
  menu.Reset();
  plugin.Reset();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(LibraryLoaded()) << "a row the host still holds keeps the library";
  ComPtr<sb::IPanelItemHandler> handler;
  anyRow->QueryInterface(sb::IID_IPanelItemHandler, handler.put_void());
  EXPECT_EQ(handler->OpenItem(), E_NOTIMPL) << "its plug-in is gone";
}

TEST_F(LibraryTest, ExportsAnswerForTheirClassOnly) {
  // Loads the library directly, bypassing COM. The dlclose at the end balances this call;
  // otherwise TearDown would find the library still loaded.
  void* library = dlopen(HALVERN_VANTREL_LIBRARY, RTLD_NOW);
  ASSERT_NE(library, nullptr);
  auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(library, "DllGetClassObject"));
  auto canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnload, nullptr);
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(getClassObject(sb::CLSID_PanelService, IID_IClassFactory, factory.put_void()), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(getClassObject(CLSID_VantrelPlugin, IID_IClassFactory, factory.put_void()), S_OK);
  ComPtr<IUnknown> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.put_void()), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);
  object.Reset();
  // The factory is still held here, yet the library agrees to unload: a class factory does not
  // count as a live object, the plug-in does.
  EXPECT_EQ(canUnload(), S_OK);
  // Must come before dlclose, since releasing the factory runs code inside the library.
  factory.Reset();
  dlclose(library);
}

}  // namespace
}  // namespace panel_test
