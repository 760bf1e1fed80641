// The options frame as the property frame of a page: the calls it makes on the page and in
// which order, what the page hears from its site, Apply enabled by the page's dirty report and
// applying every page, and a page that fails on the way let go of with the frame's closing calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/app/options_frame.h"
#include "platform/com/com.h"
#include "platform/user/user.h"
#include "platform/user/window_class.h"

namespace vantrel::sidebar {
namespace {

using CallLog = std::vector<std::string>;

// A page that records the frame's calls and makes a plain child window when activated.
class CLoggingPage : public comkit::ObjectRoot, public IPropertyPage {
 public:
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CLoggingPage>().Entry<IPropertyPage>(); }

  // The log is shared with the fixture, so entries stay readable after the page is gone. The
  // destructor writes through log_ without a null test, so Set has to run before the last
  // reference is dropped.
  void Set(std::shared_ptr<CallLog> log, HRESULT activateResult = S_OK) {
    log_ = std::move(log);
    activateResult_ = activateResult;
  }
  // Marks the moment the last reference goes. The tests look for it at the end of the closing
  // calls, which shows that the frame kept no reference of its own.
  ~CLoggingPage() { log_->push_back("released"); }
  IPropertyPageSite* Site() const { return site_.Get(); }
  HWND Window() const { return window_; }

  STDMETHODIMP SetPageSite(IPropertyPageSite* site) override {
    log_->push_back(site != nullptr ? "SetPageSite" : "SetPageSite null");
    site_ = ComPtr<IPropertyPageSite>(site);
    return S_OK;
  }
  // Logs the rectangle as origin and size, so 10,10,130,90 would read "10,10 120x80". The window
  // is made without WS_VISIBLE and stays hidden until Show, which lets the test tell the two calls
  // apart.
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override {
    log_->push_back("Activate " + std::to_string(rect->left) + "," + std::to_string(rect->top) + " " +
                    std::to_string(rect->right - rect->left) + "x" + std::to_string(rect->bottom - rect->top) +
                    (modal != FALSE ? " modal" : ""));
    // The refusal comes after the log entry and before any window is made, so window_ is still
    // null when the frame's closing Deactivate arrives.
    if (FAILED(activateResult_)) return activateResult_;
    window_ = CreateWindowExW(0, u"Static", u"page", WS_CHILD, rect->left, rect->top, rect->right - rect->left,
                              rect->bottom - rect->top, parent, nullptr, nullptr, nullptr);
    return window_ != nullptr ? S_OK : E_FAIL;
  }
  STDMETHODIMP Deactivate() override {
    log_->push_back("Deactivate");
    // A page whose Activate failed is deactivated too, so having no window is a normal case here.
    if (window_ != nullptr) DestroyWindow(window_);
    window_ = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override {
    log_->push_back("GetPageInfo");
    info->cb = sizeof *info;
    static constexpr char16_t kTitle[] = u"Logged";
    // The title passes to the caller, who frees it with the COM task allocator, so it can't be a
    // pointer to the constant. sizeof counts the terminator: six letters and a null are 7 units,
    // 14 bytes.
    info->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof kTitle));
    std::copy(std::begin(kTitle), std::end(kTitle), info->pszTitle);
    // These are the 120x80 that the first test expects back in Activate and in the frame's
    // smallest client area.
    info->size = {120, 80};
    return S_OK;
  }
  STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override {
    // The count is tested first because the closing call passes 0, and objects[0] may not be read
    // then.
    log_->push_back("SetObjects " + std::to_string(count) + (count > 0 && objects[0] != nullptr ? " object" : ""));
    return S_OK;
  }
  STDMETHODIMP Show(UINT command) override {
    log_->push_back("Show " + std::to_string(command));
    if (window_ != nullptr) ShowWindow(window_, static_cast<int>(command));
    return S_OK;
  }
  STDMETHODIMP Move(LPCRECT rect) override {
    log_->push_back("Move " + std::to_string(rect->left) + "," + std::to_string(rect->top));
    return S_OK;
  }
  // Always clean and not logged. Dirty state in these tests therefore comes from the site's
  // OnStatusChange, and a question from the frame would not disturb the compared call lists.
  STDMETHODIMP IsPageDirty() override { return S_FALSE; }
  STDMETHODIMP Apply() override {
    log_->push_back("Apply");
    return S_OK;
  }
  STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override {
    log_->push_back("TranslateAccelerator");
    // S_FALSE says that the page did not use the key, which leaves it to the frame.
    return S_FALSE;
  }

 private:
  std::shared_ptr<CallLog> log_;
  HRESULT activateResult_ = S_OK;
  ComPtr<IPropertyPageSite> site_;
  HWND window_ = nullptr;
};

// The object the pages are about.
class CPlainObject : public comkit::ObjectRoot, public IPersist {
 public:
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CPlainObject>().Entry<IPersist>(); }
  STDMETHODIMP GetClassID(CLSID* clsid) override {
    *clsid = CLSID_NULL;
    return S_OK;
  }
};

class OptionsFrameTest : public ::testing::Test {
 protected:
  // A logging page held only by the returned list, and a pointer to look at it while it lives.
  std::vector<ComPtr<IPropertyPage>> Pages(CLoggingPage*& page, HRESULT activateResult = S_OK) {
    // made gives up its reference on return, so the one in the list is the last. page is a plain
    // pointer and dangles once the frame lets go; after that only log_ may be looked at.
    auto made = comkit::MakeObject<CLoggingPage>();
    made->Set(log_, activateResult);
    page = made.Get();
    return {ComPtr<IPropertyPage>(static_cast<IPropertyPage*>(made.Get()))};
  }
  std::unique_ptr<OptionsFrame> Shown(std::vector<ComPtr<IPropertyPage>> pages) {
    std::string error;
    auto frame = OptionsFrame::ShowPages(std::move(pages), object_.Get(), [this] { ++applied_; }, error);
    // An ASSERT can't be used in a function that returns a value, so this only records the failure
    // with its text. The tests assert on the returned frame again before they use it.
    EXPECT_TRUE(frame) << error;
    return frame;
  }
  static HWND ApplyButton(const OptionsFrame& frame) { return GetDlgItem(frame.Window(), kOptionsApplyId); }

  std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
  // The cast picks the interface whose IUnknown is handed out. The temporary lives to the end of
  // the initialiser, long enough for object_ to take its own reference.
  ComPtr<IUnknown> object_{static_cast<IPersist*>(comkit::MakeObject<CPlainObject>().Get())};
  int applied_ = 0;
};

TEST_F(OptionsFrameTest, TheFrameCallsThePageInTheFrameProtocolsOrderFromOpeningToRelease) {
  CLoggingPage* page = nullptr;
  auto frame = Shown(Pages(page));
  ASSERT_TRUE(frame);
  const std::string area = std::to_string(OptionsFrame::kMargin);
  // The whole list is compared, so an extra, missing or swapped call fails. The page has its site,
  // object and size question behind it before it is activated. "Show 5" is SW_SHOW.
  EXPECT_EQ(*log_, (CallLog{"SetPageSite", "SetObjects 1 object", "GetPageInfo", "Activate " + area + "," + area + " 120x80",
                            "Show 5", "Move " + area + "," + area}));
  // The frame: its class, its title from the page, shown, big enough for the page and buttons.
  WCHAR name[32] = {};
  GetClassNameW(frame->Window(), name, 32);
  EXPECT_EQ(std::u16string_view(name), kOptionsClassName);
  WCHAR title[64] = {};
  GetWindowTextW(frame->Window(), title, 64);
  EXPECT_EQ(std::u16string_view(title), u"options: Logged");
  EXPECT_NE(IsWindowVisible(frame->Window()), FALSE);
  EXPECT_NE(IsWindowVisible(page->Window()), FALSE);
  RECT client{};
  GetClientRect(frame->Window(), &client);
  // Lower bounds, not exact sizes: a margin on both sides of the page, and in height one button as
  // well. The frame may be larger without failing the test.
  EXPECT_GE(client.right, 120 + 2 * OptionsFrame::kMargin);
  EXPECT_GE(client.bottom, 80 + OptionsFrame::kButtonSize.cy + 2 * OptionsFrame::kMargin);

  log_->clear();
  // Taken before the reset, since the frame can't be asked for its window afterwards. IsWindow
  // then shows that the window itself went, not just the object.
  const HWND window = frame->Window();
  frame.reset();
  // The window goes before the objects and the site are taken away, and "released" comes last
  // because the page must outlive each call made on it.
  EXPECT_EQ(*log_, (CallLog{"Deactivate", "SetObjects 0", "SetPageSite null", "released"}));
  EXPECT_EQ(IsWindow(window), FALSE);
}

TEST_F(OptionsFrameTest, ApplyIsEnabledOnlyAfterThePageReportsDirtyAndAppliesEveryPage) {
  CLoggingPage* page = nullptr;
  auto frame = Shown(Pages(page));
  ASSERT_TRUE(frame);
  EXPECT_EQ(IsWindowEnabled(ApplyButton(*frame)), FALSE);
  // Apply pressed while disabled does nothing.
  SendMessageW(frame->Window(), WM_COMMAND, MAKEWPARAM(kOptionsApplyId, BN_CLICKED), 0);
  EXPECT_EQ(applied_, 0);

  // A status without the dirty bit must not enable Apply, so it is sent first, while the frame is
  // still clean.
  page->Site()->OnStatusChange(PROPPAGESTATUS_VALIDATE);
  EXPECT_FALSE(frame->Dirty());
  page->Site()->OnStatusChange(PROPPAGESTATUS_DIRTY);
  EXPECT_TRUE(frame->Dirty());
  EXPECT_NE(IsWindowEnabled(ApplyButton(*frame)), FALSE);

  log_->clear();
  // SendMessageW returns after the handler has run, so the log and the counter can be checked at
  // once without pumping messages.
  SendMessageW(frame->Window(), WM_COMMAND, MAKEWPARAM(kOptionsApplyId, BN_CLICKED), 0);
  // Apply alone leaves the page active: no Deactivate and no second SetObjects follow. The
  // callback is counted once for the press, and the frame is clean and disabled again.
  EXPECT_EQ(*log_, CallLog{"Apply"});
  EXPECT_EQ(applied_, 1);
  EXPECT_FALSE(frame->Dirty());
  EXPECT_EQ(IsWindowEnabled(ApplyButton(*frame)), FALSE);
  EXPECT_TRUE(frame->IsOpen());

  // OK applies whether dirty or not, then closes; Cancel would not apply.
  log_->clear();
  SendMessageW(frame->Window(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(*log_, (CallLog{"Apply", "Deactivate", "SetObjects 0", "SetPageSite null", "released"}));
  // One from the Apply button and one from OK, although the frame was clean when OK was pressed.
  // page is no longer valid here, but the frame object still answers IsOpen.
  EXPECT_EQ(applied_, 2);
  EXPECT_FALSE(frame->IsOpen());
}

TEST_F(OptionsFrameTest, CancelClosesWithoutApplyingAndTheSiteAnswersAsAFrameWithoutAContainer) {
  CLoggingPage* page = nullptr;
  auto frame = Shown(Pages(page));
  ASSERT_TRUE(frame);
  // Site() lends the page's pointer without a reference. Closing releases the page and its site
  // reference, so the calls after Cancel need this one.
  ComPtr<IPropertyPageSite> site(page->Site());
  LCID locale = 0;
  EXPECT_EQ(site->GetLocaleID(&locale), S_OK);
  EXPECT_EQ(locale, LOCALE_USER_DEFAULT);
  // Starts as a non-null dummy that is never dereferenced, so the test can see that the refusing
  // call also clears the out parameter.
  IUnknown* container = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(site->GetPageContainer(&container), E_NOTIMPL);
  EXPECT_EQ(container, nullptr);
  MSG msg{};
  EXPECT_EQ(site->TranslateAccelerator(&msg), S_FALSE);

  log_->clear();
  SendMessageW(frame->Window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(*log_, (CallLog{"Deactivate", "SetObjects 0", "SetPageSite null", "released"}));
  EXPECT_EQ(applied_, 0);
  EXPECT_FALSE(frame->IsOpen());
  // A page that kept the site hears nothing more of the frame.
  EXPECT_EQ(site->OnStatusChange(PROPPAGESTATUS_DIRTY), S_OK);
  EXPECT_FALSE(frame->Dirty());
}

TEST_F(OptionsFrameTest, AKeyForTheFrameGoesToThePageFirstAndEscapeCancels) {
  CLoggingPage* page = nullptr;
  auto frame = Shown(Pages(page));
  ASSERT_TRUE(frame);
  log_->clear();
  // Addressed to the page's window, a child of the frame. The log shows that the page was asked;
  // since it answers S_FALSE, the test leaves the frame's own result open.
  MSG letter{page->Window(), WM_KEYDOWN, 'A', 0, 0, {}};
  frame->TranslateKey(letter);
  EXPECT_EQ(*log_, CallLog{"TranslateAccelerator"});
  // A key for another window is not the frame's.
  log_->clear();
  MSG elsewhere{nullptr, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_FALSE(frame->TranslateKey(elsewhere));
  EXPECT_EQ(*log_, CallLog{});
  // Addressed to the frame's own window. The final list holds no "TranslateAccelerator", so this
  // key closes the frame without the page being asked, and applied_ stays 0.
  MSG escape{frame->Window(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(frame->TranslateKey(escape));
  EXPECT_FALSE(frame->IsOpen());
  EXPECT_EQ(applied_, 0);
  EXPECT_EQ(*log_, (CallLog{"Deactivate", "SetObjects 0", "SetPageSite null", "released"}));
}

TEST_F(OptionsFrameTest, APageThatCannotBeActivatedIsLetGoOfWithTheClosingCalls) {
  CLoggingPage* page = nullptr;
  std::string error;
  // The page in the list is released inside this call, so page must not be used after it; the
  // checks go through the log and the error text.
  auto frame = OptionsFrame::ShowPages(Pages(page, E_OUTOFMEMORY), object_.Get(), nullptr, error);
  EXPECT_FALSE(frame);
  EXPECT_NE(error.find("could not be activated"), std::string::npos) << error;
  // Guards the iterator arithmetic below: with fewer than four entries, end() - 4 would lie before
  // the start. Only the tail is compared, as the opening calls are covered by the first test.
  ASSERT_GE(log_->size(), 4u);
  EXPECT_EQ(std::vector<std::string>(log_->end() - 4, log_->end()),
            (CallLog{"Deactivate", "SetObjects 0", "SetPageSite null", "released"}));
}

TEST_F(OptionsFrameTest, AClassThatIsNoPageIsReportedByItsClsid) {
  std::string error;
  // A well-formed class id that the test expects creation to fail for. The error has to carry it
  // in this same form, with braces and upper-case digits.
  const CLSID unknown = GuidLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  EXPECT_FALSE(OptionsFrame::Show(std::span<const CLSID>(&unknown, 1), object_.Get(), nullptr, error));
  EXPECT_NE(error.find("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0} could not be created"), std::string::npos) << error;
}

}  // namespace
}  // namespace vantrel::sidebar
