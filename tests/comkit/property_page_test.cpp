// The property-page base as a frame drives it: a page with its own template and title string,
// a site that records what the page tells it, and the page's standard answers.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/com/taskmem.h"
#include "platform/comkit/comkit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/objects.h"
#include "tests/comkit/page_test_support.h"

namespace comkit_test {
namespace {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;

// Serves in two roles: as the page's site, and as an ordinary COM object to hand to SetObjects,
// where its reference count shows whether the page still holds it.
class CTestSite : public comkit::ObjectRoot, public IPropertyPageSite {
 public:
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CTestSite>().Entry<IPropertyPageSite>(); }
  STDMETHODIMP OnStatusChange(DWORD flags) override {
    changes.push_back(flags);
    return S_OK;
  }
  STDMETHODIMP GetLocaleID(LCID* locale) override {
    *locale = LOCALE_USER_DEFAULT;
    return S_OK;
  }
  STDMETHODIMP GetPageContainer(IUnknown** container) override {
    *container = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }

  // The flags of each OnStatusChange call in order, so that a repeated notification shows as an
  // extra element.
  std::vector<DWORD> changes;
};

// The page in its own font, recording the messages its message map sees.
class CTestPage : public comkit::PropertyPageImpl<CTestPage> {
 public:
  static constexpr comkit::PageResources kPage{.dialog = IDD_FONT_PAGE, .title = IDS_TITLE};
  STDMETHODIMP Apply() override { return S_OK; }
  using PropertyPage::Objects;
  using PropertyPage::PageSize;
  using PropertyPage::SetDirty;

  std::vector<UINT> messages;
  bool takeStyleChanges = false;

 protected:
  // Returning TRUE marks the message as handled and keeps the base from applying its own
  // treatment; FALSE lets it through. With takeStyleChanges set, WM_STYLECHANGING is the one
  // message claimed, while every message that arrives is still recorded.
  BOOL ProcessPageMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) override {
    messages.push_back(message);
    result = 0;
    return takeStyleChanges && message == WM_STYLECHANGING ? TRUE : FALSE;
  }
};

// A page of other resources.
template <comkit::PageResources R>
class CPageOf : public comkit::PropertyPageImpl<CPageOf<R>> {
 public:
  // The resources are a template argument, so each set makes a distinct page class with its own
  // static kPage.
  static constexpr comkit::PageResources kPage = R;
  STDMETHODIMP Apply() override { return S_OK; }
};
using CSystemFontPage = CPageOf<comkit::PageResources{
    .dialog = IDD_SYSTEM_FONT_PAGE, .title = IDS_TITLE, .helpFile = IDS_HELP_FILE, .docString = IDS_DOC_STRING}>;
using CMissingPage = CPageOf<comkit::PageResources{.dialog = IDD_MISSING_PAGE, .title = IDS_TITLE}>;

// Release returns the count left after undoing the AddRef, which is the count before the call. The
// test's own pointer is part of it: 1 means that nobody else holds the object, 2 that the page
// does too.
ULONG RefsOf(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// A size's sides, comparable and printable.
std::array<LONG, 2> Sides(const SIZE& s) { return {s.cx, s.cy}; }

// A null string becomes readable text, so a missing one fails the comparison instead of being
// dereferenced.
std::u16string Text(LPCOLESTR text) { return text != nullptr ? std::u16string(text) : u"(null)"; }

// Base units measured here from the font the template names (8 points of Arial at 96 dpi): the
// average width of the 52 letters, rounded, and the height.
SIZE TemplateFontUnits() {
  LOGFONTW lf{};
  // 8 points at 96 dpi are 8 * 96 / 72 = 10.67, rounded to 11 pixels. The minus sign asks for
  // character height rather than cell height.
  lf.lfHeight = -11;
  // Six characters, to take in the terminating NUL.
  std::char_traits<char16_t>::copy(lf.lfFaceName, u"Arial", 6);
  const vantrel::UniqueGdi<HFONT> font(CreateFontIndirectW(&lf));
  const vantrel::UniqueDc dc(CreateCompatibleDC(nullptr));
  // Declared last so that it is destroyed first: the font leaves the device context before either
  // of them is deleted.
  const vantrel::ObjectSelection selection(dc.get(), font.get());
  TEXTMETRICW metrics{};
  SIZE letters{};
  EXPECT_TRUE(GetTextMetricsW(dc.get(), &metrics));
  EXPECT_TRUE(GetTextExtentPoint32W(dc.get(), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters));
  // Adding half of 52 rounds to the nearest pixel: an extent of 285 gives 311 / 52 = 5, and 286
  // gives 312 / 52 = 6.
  return SIZE{(letters.cx + 26) / 52, metrics.tmHeight};
}

class PropertyPageTest : public ParentWindowTest {
 protected:
  void SetUp() override {
    ParentWindowTest::SetUp();
    // Taken before any object is made, so TearDown can compare against it and find an object that
    // a test left alive.
    locks_ = comkit::ThisModule().LockCount();
    page_ = comkit::MakeObject<CTestPage>();
    site_ = comkit::MakeObject<CTestSite>();
    ASSERT_TRUE(page_ && site_);
  }
  void TearDown() override {
    // Both pointers have to be dropped before the count is compared, since live objects count as
    // locks on the module.
    page_ = nullptr;
    site_ = nullptr;
    EXPECT_EQ(comkit::ThisModule().LockCount(), locks_) << "every object made in the test is gone";
    ParentWindowTest::TearDown();
  }
  IPropertyPage* Page() { return page_.Get(); }
  HRESULT Activate(RECT rect = {10, 20, 210, 120}) { return Page()->Activate(parent_, &rect, TRUE); }

  LONG locks_ = 0;
  ComPtr<comkit::ComObject<CTestPage>> page_;
  ComPtr<comkit::ComObject<CTestSite>> site_;
};

// Follows the order a frame uses: site, objects, page info, activation, messages, deactivation,
// then the release of objects and site. Later steps rely on earlier ones, so most setup calls are
// ASSERTs.
TEST_F(PropertyPageTest, AFrameRunsThePageThroughItsWholeLife) {
  ASSERT_EQ(Page()->SetPageSite(site_.Get()), S_OK);
  auto first = comkit::MakeObject<CTestSite>();
  auto second = comkit::MakeObject<CTestSite>();
  IUnknown* objects[] = {static_cast<IPropertyPageSite*>(first.Get()), static_cast<IPropertyPageSite*>(second.Get())};
  ASSERT_EQ(Page()->SetObjects(2, objects), S_OK);
  ASSERT_EQ(page_->Objects().size(), 2u);
  EXPECT_EQ(page_->Objects()[1].Get(), objects[1]);
  // One reference is this test's and the other the page's, taken in SetObjects.
  EXPECT_EQ(RefsOf(objects[0]), 2u);

  PROPPAGEINFO info{};
  // Asked before activation: the size has to come from the dialog template, as no window exists
  // yet.
  ASSERT_EQ(Page()->GetPageInfo(&info), S_OK);
  EXPECT_EQ(info.cb, sizeof(PROPPAGEINFO));
  EXPECT_EQ(Text(info.pszTitle), u"Quote list");
  const SIZE units = TemplateFontUnits();
  // A horizontal dialog unit is a quarter of the average character width and a vertical one an
  // eighth of the height. With base units of 6 by 13, the template's 120 by 60 would become 180 by
  // 98 pixels.
  EXPECT_EQ(info.size.cx, MulDiv(120, units.cx, 4));
  EXPECT_EQ(info.size.cy, MulDiv(60, units.cy, 8));
  // CTestPage names no help file or description in kPage, and those fields stay null.
  EXPECT_EQ(info.pszHelpFile, nullptr);
  EXPECT_EQ(info.pszDocString, nullptr);
  EXPECT_EQ(info.dwHelpContext, 0u);
  // The title is allocated for the caller, who has to free it with the task allocator.
  CoTaskMemFree(info.pszTitle);

  ASSERT_EQ(Activate(), S_OK);
  const HWND dialog = page_->Handle();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Saw(page_->messages, WM_INITDIALOG));
  EXPECT_EQ(GetParent(dialog), parent_);
  EXPECT_NE(GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD, 0);
  EXPECT_EQ(PlacedIn(parent_, dialog), Edges({10, 20, 210, 120}));
  // The activation rectangle's sides, 210 - 10 by 120 - 20, not the size that GetPageInfo worked
  // out from the template.
  EXPECT_EQ(Sides(page_->PageSize()), Sides({200, 100}));

  EXPECT_EQ(Page()->Show(SW_HIDE), S_OK);
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_EQ(Page()->Show(SW_SHOW), S_OK);
  EXPECT_TRUE(IsWindowVisible(dialog));
  const RECT moved{5, 5, 105, 55};
  EXPECT_EQ(Page()->Move(&moved), S_OK);
  EXPECT_EQ(PlacedIn(parent_, dialog), Edges(moved));

  // Tab moves on through the page's controls; what is no keyboard or mouse message is not the page's.
  SetFocus(GetDlgItem(dialog, IDC_FIRST));
  // Addressed to the control with the focus, as a message loop would deliver it. Nothing
  // dispatches it here: the focus moves inside TranslateAccelerator, and S_OK tells the frame that
  // the message is used up.
  MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_EQ(Page()->TranslateAccelerator(&tab), S_OK);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SECOND));
  MSG command{dialog, WM_COMMAND, IDC_FIRST, 0, 0, {}};
  EXPECT_EQ(Page()->TranslateAccelerator(&command), S_FALSE);
  EXPECT_FALSE(Saw(page_->messages, WM_COMMAND));
  // A mouse message to the dialog is delivered by the call itself, which is why the page's message
  // map sees it without a DispatchMessage here.
  MSG mouse{dialog, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {}};
  EXPECT_EQ(Page()->TranslateAccelerator(&mouse), S_OK);
  EXPECT_TRUE(Saw(page_->messages, WM_MOUSEMOVE));
  // The same key, but for the parent window, which is neither the dialog nor inside it, so the
  // page leaves it to the frame.
  MSG elsewhere{parent_, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_EQ(Page()->TranslateAccelerator(&elsewhere), S_FALSE);

  EXPECT_EQ(Page()->IsPageDirty(), S_FALSE);
  page_->SetDirty(true);
  EXPECT_EQ(Page()->IsPageDirty(), S_OK);
  EXPECT_EQ(site_->changes, (std::vector<DWORD>{PROPPAGESTATUS_DIRTY}));
  // Setting the state it already has must not notify the site again: three SetDirty calls leave
  // two entries, one DIRTY and one CLEAN.
  page_->SetDirty(true);
  page_->SetDirty(false);
  EXPECT_EQ(Page()->IsPageDirty(), S_FALSE);
  EXPECT_EQ(site_->changes, (std::vector<DWORD>{PROPPAGESTATUS_DIRTY, PROPPAGESTATUS_CLEAN}));

  // Deactivating destroys the window but keeps the objects and the site; the frame lets go of
  // those in the separate calls that follow.
  EXPECT_EQ(Page()->Deactivate(), S_OK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(page_->Handle(), nullptr);
  // A null array is accepted with a count of zero and clears the list; with a count of one it is
  // E_POINTER, as the table below checks.
  EXPECT_EQ(Page()->SetObjects(0, nullptr), S_OK);
  EXPECT_TRUE(page_->Objects().empty());
  EXPECT_EQ(RefsOf(objects[0]), 1u);
  EXPECT_EQ(Page()->SetPageSite(nullptr), S_OK);
  EXPECT_EQ(RefsOf(static_cast<IPropertyPageSite*>(site_.Get())), 1u);
  // Detach hands over the reference without releasing it, so the Release here is the last one and
  // its zero shows that nothing else holds the page. TearDown then finds page_ empty.
  EXPECT_EQ(page_.Detach()->Release(), 0u);
}

struct ErrorCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture; whatever they need comes
  // in as arguments.
  HRESULT (*call)(IPropertyPage* page, HWND parent, IPropertyPageSite* site);
  HRESULT expected;
};

const RECT kRect{0, 0, 50, 50};

const ErrorCase kErrorCases[] = {
    {"ActivateWithANullRect", [](IPropertyPage* p, HWND parent, IPropertyPageSite*) { return p->Activate(parent, nullptr, FALSE); },
     E_POINTER},
    {"ActivateWhenActive",
     [](IPropertyPage* p, HWND parent, IPropertyPageSite*) {
       // Sets the scene, and its result is ignored; the second call's answer is the one compared.
       p->Activate(parent, &kRect, FALSE);
       return p->Activate(parent, &kRect, FALSE);
     },
     E_UNEXPECTED},
    {"ASecondSite",
     [](IPropertyPage* p, HWND, IPropertyPageSite* site) {
       p->SetPageSite(site);
       // Refused even though it is the very site the page already holds.
       return p->SetPageSite(site);
     },
     E_UNEXPECTED},
    {"ShowWithoutADialog", [](IPropertyPage* p, HWND, IPropertyPageSite*) { return p->Show(SW_SHOW); }, E_UNEXPECTED},
    {"MoveWithoutADialog", [](IPropertyPage* p, HWND, IPropertyPageSite*) { return p->Move(&kRect); }, E_UNEXPECTED},
    {"MoveToANullRect",
     [](IPropertyPage* p, HWND parent, IPropertyPageSite*) {
       // With a dialog in place, the null rectangle is the one thing wrong with the next call.
       p->Activate(parent, &kRect, FALSE);
       return p->Move(nullptr);
     },
     E_POINTER},
    {"SetObjectsWithANullArray", [](IPropertyPage* p, HWND, IPropertyPageSite*) { return p->SetObjects(1, nullptr); },
     E_POINTER},
    {"GetPageInfoIntoNull", [](IPropertyPage* p, HWND, IPropertyPageSite*) { return p->GetPageInfo(nullptr); }, E_POINTER},
    {"TranslateANullMessage", [](IPropertyPage* p, HWND, IPropertyPageSite*) { return p->TranslateAccelerator(nullptr); },
     E_POINTER},
    {"TranslateWithoutADialog",
     [](IPropertyPage* p, HWND parent, IPropertyPageSite*) {
       // Having no dialog is no error for a message: S_FALSE lets the frame go on with it.
       MSG key{parent, WM_KEYDOWN, VK_TAB, 0, 0, {}};
       return p->TranslateAccelerator(&key);
     },
     S_FALSE},
    {"HelpWithoutAHelpFile", [](IPropertyPage* p, HWND, IPropertyPageSite*) { return p->Help(u"/help"); }, E_OUTOFMEMORY},
};

TEST_F(PropertyPageTest, EachMisuseGetsItsStandardAnswer) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.name);
    // Every row gets a new page because some rows leave theirs active or holding the site. It is
    // released at the end of the pass, and its window and site reference go with it.
    auto page = comkit::MakeObject<CTestPage>();
    ASSERT_TRUE(page);
    EXPECT_EQ(c.call(page.Get(), parent_, site_.Get()), c.expected);
  }
}

TEST_F(PropertyPageTest, TooManyObjectsAreRefusedAfterTheHeldOnesAreLetGo) {
  auto held = comkit::MakeObject<CTestSite>();
  IUnknown* one[] = {static_cast<IPropertyPageSite*>(held.Get())};
  ASSERT_EQ(Page()->SetObjects(1, one), S_OK);
  // The array has one element while the count claims many more, so the refusal has to rest on the
  // count, before the array is read.
  EXPECT_EQ(Page()->SetObjects(comkit::kMaxPageObjects + 1, one), E_OUTOFMEMORY);
  // A refused call does not restore the earlier list: the page ends up with no objects.
  EXPECT_TRUE(page_->Objects().empty());
  EXPECT_EQ(RefsOf(one[0]), 1u);
}

TEST_F(PropertyPageTest, ReleasingAnActivePageTakesItsDialogWithIt) {
  ASSERT_EQ(Page()->SetPageSite(site_.Get()), S_OK);
  ASSERT_EQ(Activate(), S_OK);
  // Kept in a local because the page that owns it is gone after the next line.
  const HWND dialog = page_->Handle();
  // Drops the last reference without a Deactivate, so destroying the dialog and releasing the site
  // fall to the page's own end.
  page_ = nullptr;
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(RefsOf(static_cast<IPropertyPageSite*>(site_.Get())), 1u);
}

TEST_F(PropertyPageTest, AnExtendedStyleChangeKeepsThePageAControlParentUnlessThePageTakesIt) {
  ASSERT_EQ(Activate(), S_OK);
  const HWND dialog = page_->Handle();
  // Asks for no extended styles at all. The page steps in while the style is changing and puts
  // WS_EX_CONTROLPARENT back, without which dialog navigation would not enter the page's controls.
  SetWindowLongW(dialog, GWL_EXSTYLE, 0);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)), WS_EX_CONTROLPARENT);
  // The same bit in the plain style (WS_TABSTOP) is left alone.
  SetWindowLongW(dialog, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_VISIBLE));
  // WS_TABSTOP and WS_EX_CONTROLPARENT are both 0x00010000, so the page has to look at which of
  // the two styles is changing before it adds the bit.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), WS_CHILD | WS_VISIBLE);

  // From here the page's own message map claims the change, the base adds nothing, and the zero
  // goes through.
  page_->takeStyleChanges = true;
  SetWindowLongW(dialog, GWL_EXSTYLE, 0);
  EXPECT_EQ(GetWindowLongW(dialog, GWL_EXSTYLE), 0);
  EXPECT_TRUE(Saw(page_->messages, WM_STYLECHANGING));
}

TEST_F(PropertyPageTest, APageInTheSystemFontIsSizedByTheDialogBaseUnitsAndNamesItsStrings) {
  auto page = comkit::MakeObject<CSystemFontPage>();
  ASSERT_TRUE(page);
  PROPPAGEINFO info{};
  ASSERT_EQ(page->GetPageInfo(&info), S_OK);
  // The width is in the low word and the height in the high word. Units of 8 by 16 would turn the
  // template's 80 by 40 into 160 by 80 pixels.
  const LONG units = GetDialogBaseUnits();
  EXPECT_EQ(info.size.cx, MulDiv(80, LOWORD(units), 4));
  EXPECT_EQ(info.size.cy, MulDiv(40, HIWORD(units), 8));
  // Guards the test itself: with equal units in both fonts, a page measured in the wrong one would
  // still pass.
  EXPECT_NE(Sides(TemplateFontUnits()), Sides({LOWORD(units), HIWORD(units)})) << "the two templates tell their fonts apart";
  EXPECT_EQ(Text(info.pszTitle), u"Quote list");
  EXPECT_EQ(Text(info.pszHelpFile), u"quotes.hlp");
  EXPECT_EQ(Text(info.pszDocString), u"The symbols watched");
  for (LPOLESTR text : {info.pszTitle, info.pszHelpFile, info.pszDocString}) CoTaskMemFree(text);
  // A page that names a help file answers E_NOTIMPL, where one without answers E_OUTOFMEMORY in
  // the table above.
  EXPECT_EQ(page->Help(nullptr), E_NOTIMPL);
}

TEST_F(PropertyPageTest, APageWithoutItsTemplateHasNoInfoAndCannotActivate) {
  auto page = comkit::MakeObject<CMissingPage>();
  ASSERT_TRUE(page);
  PROPPAGEINFO info{};
  EXPECT_EQ(page->GetPageInfo(&info), E_UNEXPECTED);
  // A failed call leaves no string behind, so there is nothing to free.
  EXPECT_EQ(info.pszTitle, nullptr);
  const RECT rect{0, 0, 10, 10};
  EXPECT_TRUE(FAILED(page->Activate(parent_, &rect, FALSE)));
  EXPECT_EQ(page->Handle(), nullptr);
}

TEST_F(PropertyPageTest, ThePageAnswersItsInterfacesAndAggregates) {
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(Page()->QueryInterface(IID_IUnknown, unknown.put_void()), S_OK);
  ComPtr<IPropertyPage> page;
  EXPECT_EQ(unknown->QueryInterface(IID_IPropertyPage, page.put_void()), S_OK);
  EXPECT_EQ(page.Get(), Page());
  // Starts as a non-null value so that the check below proves the failed query cleared it.
  void* second = reinterpret_cast<void*>(1);
  EXPECT_EQ(unknown->QueryInterface(IID_IPropertyPage2, &second), E_NOINTERFACE);
  EXPECT_EQ(second, nullptr);

  // Inside the site: the page's other interfaces are the site's.
  ComPtr<IUnknown> inner;
  IUnknown* outer = static_cast<IPropertyPageSite*>(site_.Get());
  // An object made inside another has to be asked for IUnknown first. That pointer is the inner
  // object's own identity, and a query on it reaches the page's interfaces.
  ASSERT_EQ(comkit::CreateInstance<CTestPage>(outer, IID_IUnknown, inner.put_void()), S_OK);
  // Declared after the inner pointer and so released before it, while the page behind it still
  // exists.
  ComPtr<IPropertyPage> aggregated;
  ASSERT_EQ(inner->QueryInterface(IID_IPropertyPage, aggregated.put_void()), S_OK);
  ComPtr<IPropertyPageSite> viaOuter;
  // A query through the page's ordinary interface goes to the outer object, which is how it finds
  // an interface that the page does not implement.
  EXPECT_EQ(aggregated->QueryInterface(IID_IPropertyPageSite, viaOuter.put_void()), S_OK);
  EXPECT_EQ(viaOuter.Get(), static_cast<IPropertyPageSite*>(site_.Get()));
}

}  // namespace
}  // namespace comkit_test
