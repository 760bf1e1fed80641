// The host library's objects as the test plug-in drives them through the contract, and the
// registrar's sequence, in this process.
#include <dlfcn.h>

#include "host/app/instance.h"
#include "host/app/panel_view.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"
#include "platform/user/user.h"
#include "tests/host/host_fixture.h"
#include "tests/host/plugin/test_plugin_ids.h"

namespace vantrel::sidebar {
namespace {

using vantrel::ComPtr;

// Reports a fixed width and a state the test sets, and counts the changes it is told of, so a test
// can check the host's calls without a window.
class FakeOwner final : public SiteOwner {
 public:
  long DisplayState() override { return state; }
  long PanelWidth() override { return 200; }
  void PanelChanged() override { ++changes; }
  void ShowDetails(IPanelItemHandler*) override {}
  long state = 1;
  int changes = 0;
};

// Empties the thread's message queue and returns as soon as nothing is left, without waiting for
// messages still to come.
void Pump() {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// RTLD_NOLOAD gives a handle only for a library already loaded. That handle counts as a reference
// of its own, and without the dlclose this check would itself keep the library in memory.
bool Loaded(const char* library) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// -1 says the plug-in is not loaded, as distinct from a loaded one with 0 locks.
long PluginLocks() {
  void* handle = dlopen(TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return -1;
  auto locks = reinterpret_cast<LONG (*)()>(dlsym(handle, "TestPluginLocks"));
  const long count = locks();
  dlclose(handle);
  return count;
}

class HostObjectsTest : public testing::SidebarTest {
 protected:
  // The folder and its environment variables must exist before InstallAll writes to the registry
  // and the store.
  void SetUp() override {
    SidebarTest::SetUp();
    InstallAll();
  }
  InstanceRecord NewRecord() { return {"test", WideToUtf8(GuidToWide(test_plugin::CLSID_TestPlugin)), {}, 0}; }
  FakeOwner owner_;
};

std::vector<std::string> TitleLines(const PanelView& view) {
  std::vector<std::string> lines;
  for (const RowView& row : view.rows) lines.push_back(WideToUtf8(row.titleLine));
  return lines;
}

// Follows one instance from start to unload: the first panel, its options and icons, a state
// change, a replaced set of rows, and last the proof that no object is left to hold either
// library.
TEST_F(HostObjectsTest, ThePanelFollowsThePluginsCallsAndReleasesEverything) {
  std::string error;
  auto instance = PluginInstance::Start(NewRecord(), owner_, error);
  ASSERT_TRUE(instance) << error;
  Pump();  // the plug-in sets its panel up from a posted message

  PanelView view = ReadPanel(*instance, 1, 200);
  EXPECT_EQ(WideToUtf8(view.title), "Test panel");
  EXPECT_EQ(TitleLines(view), (std::vector<std::string>{"ALPHA - test row", "BETA - test row", "plain - test row"}));
  EXPECT_EQ(WideToUtf8(view.rows[1].valueLine), "-2.25");
  EXPECT_EQ(WideToUtf8(view.rows[1].longName), "BETA Incorporated");
  EXPECT_EQ(WideToUtf8(view.rows[1].origin), "test.example");
  EXPECT_GT(owner_.changes, 0);

  // -1 is not the expected value, so a GetOptions that left options alone would fail the check.
  long mask = -1, options = -1;
  ASSERT_EQ(instance->PanelHost()->GetOptions(&mask, &options), S_OK);
  EXPECT_EQ(options, 9);
  ComPtr<IUnknown> small, large;
  ASSERT_EQ(instance->PanelHost()->GetIcons(small.put(), large.put()), S_OK);
  EXPECT_TRUE(small && large && small != large);
  // These references would count against the unload checked at the end.
  small.Reset();
  large.Reset();

  // The state the site reports reaches the title when the host announces it.
  owner_.state = 2;
  ComPtr<IUnknown>(instance->Plugin()).As<IPanelNotify>()->NotifyDisplayState(2);
  EXPECT_EQ(WideToUtf8(ReadPanel(*instance, 2, 200).title), "Test panel - collapsed");

  // New rows replace the old through ClearItems: what is left alive is the plug-in, one row and
  // the two pictures of the last set-up.
  view = {};
  // "GAMMA:3" leaves one row where there were three; a row or picture kept from the first set-up
  // would push the lock count below past 4.
  ASSERT_TRUE(instance->SetProperty("Rows", "GAMMA:3", error)) << error;
  EXPECT_EQ(TitleLines(ReadPanel(*instance, 1, 200)), (std::vector<std::string>{"GAMMA - test row"}));
  EXPECT_EQ(PluginLocks(), 4);

  // The order matters: dropping the instance releases its objects, and CoFreeUnusedLibraries can
  // then unload the libraries that have none left.
  instance.reset();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(Loaded(TEST_PLUGIN)) << "the plug-in library still has live objects";
  EXPECT_FALSE(Loaded(HOST_LIBRARY)) << "the host library still has live objects";
}

// The first two rows must come back drawn by the plug-in, the value as their second text; the
// third comes back with no texts, for the host to draw.
TEST_F(HostObjectsTest, RowsAreDrawnByTheirDrawItemOrByTheHost) {
  std::string error;
  auto instance = PluginInstance::Start(NewRecord(), owner_, error);
  ASSERT_TRUE(instance) << error;
  Pump();
  const PanelView view = ReadPanel(*instance, 1, 200);
  ASSERT_EQ(view.rows.size(), 3u);
  struct Expected {
    std::size_t row;
    const char* value;
    COLORREF color;
  };
  for (const Expected& e : {Expected{0, "+1.50", RGB(0, 128, 0)}, Expected{1, "-2.25", RGB(155, 0, 0)}}) {
    const DrawnRow& drawn = view.rows[e.row].drawn;
    ASSERT_TRUE(drawn.drawnByPlugin);
    ASSERT_EQ(drawn.texts.size(), 2u);
    EXPECT_EQ(WideToUtf8(drawn.texts[1].text), e.value);
    EXPECT_EQ(drawn.texts[1].color, e.color);
    // The value ends 10 short of the width ReadPanel was given, so at 190.
    EXPECT_EQ(drawn.texts[1].rect.right, 200 - 10);
  }
  EXPECT_FALSE(view.rows[2].drawn.drawnByPlugin) << "E_NOTIMPL leaves the row to the host";
  EXPECT_TRUE(view.rows[2].drawn.texts.empty());
}

// Calls the registrar out of order and with wrong arguments, then checks that the store still
// holds just the plug-in InstallAll registered.
TEST_F(HostObjectsTest, TheRegistrarKeepsOnlyCompletedRegistrations) {
  std::string error;
  auto store = Store::Open(StorePath().string(), error);
  ASSERT_TRUE(store) << error;
  const std::string clsid = WideToUtf8(GuidToWide(test_plugin::CLSID_TestPlugin));
  DisplayPlugin plugin;
  // Set apart from the return value, so that a lookup that worked but found nothing, as at the
  // end, is not taken for a store failure.
  bool found = false;
  ASSERT_TRUE(store->FindPlugin(clsid, plugin, found));
  ASSERT_TRUE(found) << "DllRegisterServer of the test plug-in registered it";
  EXPECT_EQ(plugin.title, "Test plug-in");
  EXPECT_EQ(plugin.description, "Rows for the host's tests");
  EXPECT_EQ(plugin.icon, "libVantrelTestSidebarPlugin.so,211");

  ComPtr<IPluginRegistrar> registrar;
  ASSERT_EQ(CoCreateInstance(CLSID_PluginRegistrar, nullptr, 7, IID_IPluginRegistrar, registrar.put_void()), S_OK);
  UniqueBstr component{std::u16string_view(u"{AAAAAAAA-0000-0000-0000-000000000001}")};
  UniqueBstr other{std::u16string_view(u"{AAAAAAAA-0000-0000-0000-000000000002}")};
  UniqueBstr kind{std::u16string_view(kDisplayPluginRegistrationName)};
  UniqueVariant notAnArray;
  EXPECT_EQ(registrar->EndRegistration(), E_UNEXPECTED);
  EXPECT_EQ(registrar->BeginRegistration(component.get(), *notAnArray.get()), E_INVALIDARG);

  // An array with no elements is enough to begin; what was refused above is a variant that holds
  // no array.
  UniqueVariant description;
  description->vt = VT_ARRAY | VT_VARIANT;
  description->parray = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  ASSERT_EQ(registrar->BeginRegistration(component.get(), *description.get()), S_OK);
  ComPtr<IDispatch> object;
  ASSERT_EQ(registrar->GetRegistrationObject(kind.get(), object.put()), S_OK);
  auto registration = object.As<IDisplayPluginRegistration>();
  ASSERT_TRUE(registration);
  // The registration was begun for `component`, so another class id is refused.
  EXPECT_EQ(registration->AddDisplayPlugin(other.get(), VARIANT_FALSE), E_INVALIDARG);
  EXPECT_EQ(registrar->RemoveRegistration(component.get()), S_OK);
  EXPECT_EQ(registrar->EndRegistration(), E_UNEXPECTED) << "removal closed the registration";

  std::vector<DisplayPlugin> plugins;
  ASSERT_TRUE(store->Plugins(plugins));
  EXPECT_EQ(plugins.size(), 1u);

  ASSERT_EQ(testing::CallExport(TEST_PLUGIN, "DllUnregisterServer"), S_OK);
  ASSERT_TRUE(store->FindPlugin(clsid, plugin, found));
  EXPECT_FALSE(found);
}

TEST_F(HostObjectsTest, TheDispatchBaseAnswersIDispatchWithNoMembers) {
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(CoCreateInstance(CLSID_DispatchBase, nullptr, 1, IID_IDispatch, dispatch.put_void()), S_OK);
  // Starts at 9, and id below at 0, so that the expected 0 and DISPID_UNKNOWN (-1) can only come
  // from the calls.
  UINT count = 9;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  std::u16string name = u"Anything";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);
  DISPPARAMS none{};
  EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
}

}  // namespace
}  // namespace vantrel::sidebar
