// The page as the HalvernVantrel library serves it: from DllGetClassObject, with the library's
// own dialog, strings and flags, alone or aggregated.
#include <dlfcn.h>

#include "platform/user/icon/image_list.h"
#include "tests/setup/page_fixture.h"

namespace setup_test {
namespace {

using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);

// Loads the built library and reaches it only through its exported functions, as a COM client
// would. Each test starts with a class factory in hand, and afterwards the library must report
// that it can be unloaded.
class PageLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = dlopen(HALVERN_VANTREL_LIBRARY, RTLD_NOW);
    ASSERT_NE(library_, nullptr) << dlerror();
    getClassObject_ = reinterpret_cast<GetClassObject>(dlsym(library_, "DllGetClassObject"));
    canUnload_ = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllCanUnloadNow"));
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_NE(canUnload_, nullptr);
    ASSERT_EQ(getClassObject_(CLSID_VantrelPropertyPage, IID_IClassFactory, factory_.put_void()), S_OK);
  }
  void TearDown() override {
    // The factory is an object of the library as well. It has to go before DllCanUnloadNow is
    // asked, and before dlclose, because its Release runs code inside the library.
    factory_.Reset();
    // SetUp may have stopped before the library was loaded or its functions were found, so both
    // are checked before use.
    if (canUnload_ != nullptr) {
      EXPECT_EQ(canUnload_(), S_OK) << "every object of the library is gone";
    }
    if (library_ != nullptr) dlclose(library_);
  }

  void* library_ = nullptr;
  GetClassObject getClassObject_ = nullptr;
  HRESULT (*canUnload_)() = nullptr;
  ComPtr<IClassFactory> factory_;
};

TEST_F(PageLibraryTest, TheFactoryMakesAPageOfTheLibrarysOwnResources) {
  ComPtr<IPropertyPage> page;
  ASSERT_EQ(factory_->CreateInstance(nullptr, IID_IPropertyPage, page.put_void()), S_OK);
  ComPtr<IUnknown> other;
  // Both queries must fail: the page offers neither the newer page interface nor automation.
  EXPECT_EQ(page->QueryInterface(IID_IPropertyPage2, other.put_void()), E_NOINTERFACE);
  EXPECT_EQ(page->QueryInterface(IID_IDispatch, other.put_void()), E_NOINTERFACE);

  PROPPAGEINFO info{};
  ASSERT_EQ(page->GetPageInfo(&info), S_OK);
  ASSERT_NE(info.pszTitle, nullptr);
  EXPECT_EQ(std::u16string(info.pszTitle), u"Tarvane Options");
  CoTaskMemFree(info.pszTitle);

  auto plugin = comkit::MakeObject<CFakePlugin>();
  plugin->symbols = u"IBM:US,SPX:IND";
  IUnknown* objects[] = {static_cast<IVantrelPlugin*>(plugin.Get())};
  ASSERT_EQ(page->SetObjects(1, objects), S_OK);
  // The frame uses the predefined Static class, so no window class has to be registered.
  const HWND frame = CreateWindowExW(0, u"Static", u"frame", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                                     nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  const RECT place{0, 0, info.size.cx, info.size.cy};
  ASSERT_EQ(page->Activate(frame, &place, TRUE), S_OK);
  // IPropertyPage gives no access to its window, so the dialog is found as the frame's first
  // child.
  const HWND dialog = GetWindow(frame, GW_CHILD);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_SYMBOLS, LB_GETCOUNT, 0, 0), 2);
  const auto flags = reinterpret_cast<HIMAGELIST>(SendDlgItemMessageW(dialog, 0, CBEM_GETIMAGELIST, 0, 0));
  EXPECT_EQ(ImageList_GetImageCount(flags), 10) << "the flags come from the library's resources";
  EXPECT_EQ(page->Apply(), S_OK);
  // The string comes back unchanged because the page reverses it once when reading and once when
  // writing.
  EXPECT_EQ(plugin->writes, std::vector<std::u16string>{u"IBM:US,SPX:IND"});
  EXPECT_EQ(page->Deactivate(), S_OK);
  EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
  DestroyWindow(frame);
  // The page and the factory are still held here, so unloading must be refused. The page's pointer
  // is released when the test body ends, before TearDown asks again.
  EXPECT_EQ(canUnload_(), S_FALSE);
}

TEST_F(PageLibraryTest, AnAggregatedPageAnswersForItsOuterObject) {
  // Declared first and therefore destroyed last, so the outer object is still there when the inner
  // pointers are released.
  auto outer = comkit::MakeObject<CRecordingSite>();
  IUnknown* outerUnknown = static_cast<IPropertyPageSite*>(outer.Get());
  ComPtr<IUnknown> inner;
  // With an outer object, the factory hands out only the inner object's own IUnknown. The outer
  // side keeps it to reach the other interfaces.
  ASSERT_EQ(factory_->CreateInstance(outerUnknown, IID_IUnknown, inner.put_void()), S_OK);
  ComPtr<IPropertyPage> page;
  ASSERT_EQ(inner->QueryInterface(IID_IPropertyPage, page.put_void()), S_OK);
  ComPtr<IUnknown> identity;
  ASSERT_EQ(page->QueryInterface(IID_IUnknown, identity.put_void()), S_OK);
  // The page's interface passes QueryInterface on to the outer object, so asking it for IUnknown
  // gives the outer's identity and not `inner`.
  EXPECT_EQ(identity.Get(), outerUnknown);
  EXPECT_EQ(factory_->CreateInstance(outerUnknown, IID_IPropertyPage, page.put_void()), CLASS_E_NOAGGREGATION)
      << "an outer object asks for the inner's own IUnknown only";
}

}  // namespace
}  // namespace setup_test
