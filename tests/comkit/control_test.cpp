// The composite-control base in a minimal container: activation with the site's calls in order,
// the panel as a child of the site's window, keyboard navigation, the picture, deactivation and
// the answers of what a window-only control does not offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/com/taskmem.h"
#include "platform/comkit/com_object.h"
#include "platform/comkit/composite_control.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/objects.h"
#include "platform/registry/registry.h"
#include "platform/res/resources.h"
#include "tests/comkit/control_container.h"
#include "tests/comkit/data/control_test_ids.h"
#include "tests/comkit/page_test_support.h"
#include "tests/registry/private_registry.h"

namespace comkit_test {
namespace {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;

// The same GUID is spelled again as text in kClassKey, so a change here must be made there too, or
// the registry tests write keys for another class.
constexpr CLSID kControlClsid = vantrel::GuidLiteral("{6D2E3F1A-8B4C-4E21-9A7D-3C5B1E0F4A62}");
constexpr CLSID kPageClsid = vantrel::GuidLiteral("{6D2E3F1B-8B4C-4E21-9A7D-3C5B1E0F4A62}");
// The panel's background is painted in this colour and the drawing test compares pixels with it,
// so it has to differ from the white fill and from a button's face.
constexpr COLORREF kPanelColour = RGB(20, 160, 60);

// A control on the base whose panel paints a colour of its own and records its messages.
class CTestControl : public comkit::CompositeControlImpl<CTestControl> {
 public:
  // This table names IOleObject itself and passes through ControlEntries for the rest. The
  // identity test near the end queries the resulting set.
  static constexpr auto Interfaces() {
    return ControlEntries(comkit::InterfaceTable<CTestControl>().Entry<IOleObject>(IID_IOleObject));
  }
  // The one page registered here is what GetPages must return in the identity test: one element,
  // equal to this class id.
  static constexpr auto Properties() { return comkit::PropertyMap<CTestControl>().Page(kPageClsid); }

  // The brush is made once per control, not per paint, because WM_CTLCOLORDLG hands out the bare
  // handle and Windows goes on using it after the handler has returned.
  CTestControl() : CompositeControlImpl(kControlClsid, IDD_TEST_PANEL), brush_(CreateSolidBrush(kPanelColour)) {}

  // Holds the message numbers in order of arrival, so front() tells what came first. A test that
  // wants to see a second panel being made must clear it beforehand.
  std::vector<UINT> messages;
  // Both flags start at the opposite of what the activation test expects, so a WM_INITDIALOG that
  // never arrives fails the test instead of passing by default.
  bool inPlaceAtInit = false;
  bool visibleAtInit = true;

 protected:
  // TRUE means the message is answered and result holds the answer; FALSE leaves it to further
  // handling. WM_INITDIALOG is merely observed here: the state is noted during the message, since
  // it will have changed by the time DoVerb returns, and the method still ends in FALSE.
  BOOL ProcessControlMessage(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) override {
    messages.push_back(message);
    if (message == WM_INITDIALOG) {
      inPlaceAtInit = InPlaceActive();
      visibleAtInit = IsWindowVisible(hwnd) != FALSE;
    }
    if (message == WM_CTLCOLORDLG) {
      // The handle is lent: the dialog paints with the brush but does not delete it, so brush_
      // keeps the ownership.
      result = reinterpret_cast<LRESULT>(brush_.get());
      return TRUE;
    }
    return FALSE;
  }

 private:
  vantrel::UniqueGdi<HBRUSH> brush_;
};

// A client site that is no in-place site.
class CPlainSite : public comkit::ObjectRoot, public IOleClientSite {
 public:
  // The table lists IOleClientSite and no in-place site interface, so a query for one fails. That
  // is what makes DoVerb answer E_NOINTERFACE in the last test.
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CPlainSite>().Entry<IOleClientSite>(); }
  STDMETHODIMP SaveObject() override { return S_OK; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
};

// Creates the key if needed, with missing parents, and sets its default value, replacing an
// earlier one. A failed ASSERT returns from this helper and not from the calling test, which then
// runs on with the failure recorded.
void WriteString(const std::u16string& subKey, const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The handle is owned before the next ASSERT, which returns early on failure and would otherwise
  // leave the key open.
  const vantrel::UniqueHkey owner(key);
  // The null value name selects the key's default value. REG_SZ data is counted in bytes with its
  // terminator: u"17" is (2 + 1) * 2 = 6 bytes.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
}

const std::u16string kClassKey = u"CLSID\\{6D2E3F1A-8B4C-4E21-9A7D-3C5B1E0F4A62}";

// Gives each test a new control and a new site over the parent window. The two are not connected
// here: a test calls SetClientSite itself or passes the site to DoVerb.
class ControlTest : public ParentWindowTest {
 protected:
  void SetUp() override {
    ParentWindowTest::SetUp();
    // The baseline must be read before the first object is made, because TearDown expects the
    // count to be back at exactly this value.
    locks_ = comkit::ThisModule().LockCount();
    control_ = comkit::MakeObject<CTestControl>();
    site_ = comkit::MakeObject<CTestSite>();
    // When this fails, googletest skips the test body but still runs TearDown, which is why
    // TearDown checks control_ before using it.
    ASSERT_TRUE(control_ && site_);
    site_->window = parent_;
  }
  void TearDown() override {
    if (control_) {
      // The control holds a reference on its client site until SetClientSite(nullptr). Closing and
      // disconnecting come before the pointers are dropped, so that neither object is kept alive
      // by the other when the locks are compared.
      Object()->Close(OLECLOSE_NOSAVE);
      Object()->SetClientSite(nullptr);
    }
    control_ = nullptr;
    site_ = nullptr;
    // Sinks and enumerators are locals of the test bodies and are gone by now, so a reference a
    // test or the control forgot to release shows up here as a higher count.
    EXPECT_EQ(comkit::ThisModule().LockCount(), locks_) << "every object made in the test is gone";
    ParentWindowTest::TearDown();
  }
  // These accessors lend a pointer without adding a reference. Each picks one interface, so calls
  // go the way a container makes them, and methods sharing a name stay apart: Object()->GetExtent
  // takes two arguments, View()->GetExtent four.
  IOleObject* Object() { return control_.Get(); }
  IOleInPlaceObjectWindowless* InPlace() { return control_.Get(); }
  IOleInPlaceActiveObject* Active() { return control_.Get(); }
  IViewObjectEx* View() { return control_.Get(); }
  IOleClientSite* Site() { return site_.Get(); }

  // The site's log from `first` on.
  CallLog LogFrom(std::size_t first) const {
    // The clamp keeps the start inside the log: with five entries, first = 5 gives an empty log,
    // and first = 9 is cut to 5 and gives the same instead of an iterator past the end. The result
    // is a copy, so later calls do not change it.
    return CallLog(site_->log.begin() + static_cast<std::ptrdiff_t>(std::min(first, site_->log.size())),
                   site_->log.end());
  }

  // Being a member, this exists before SetUp makes the control, and being declared first it is
  // destroyed after the pointers below. Tests that expect an unregistered class rely on starting
  // without the class key.
  vantrel::testing::PrivateRegistry registry_;
  long locks_ = 0;
  ComPtr<comkit::ComObject<CTestControl>> control_;
  ComPtr<comkit::ComObject<CTestSite>> site_;
};

TEST_F(ControlTest, InPlaceActivationMakesThePanelAChildOfTheSitesWindowAfterTheSitesCallsInOrder) {
  ASSERT_EQ(Object()->SetClientSite(Site()), S_OK);
  ComPtr<IOleClientSite> held;
  ASSERT_EQ(Object()->GetClientSite(held.put()), S_OK);
  EXPECT_EQ(held.Get(), Site());
  // GetClientSite handed out a reference of its own; it is given back here, before the activation
  // starts.
  held = nullptr;

  ASSERT_EQ(Object()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, Site(), -1, parent_, &site_->posRect), S_OK);
  // The order is the contract: the site is asked, then told, and the window and context follow,
  // since the panel needs its parent and place before it can be made. ShowObject comes last.
  EXPECT_EQ(site_->log, (CallLog{"CanInPlaceActivate", "OnInPlaceActivate", "GetWindow", "GetWindowContext",
                                 "ShowObject"}));
  HWND panel = nullptr;
  ASSERT_EQ(InPlace()->GetWindow(&panel), S_OK);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(GetParent(panel), parent_);
  EXPECT_TRUE((GetWindowLongW(panel, GWL_STYLE) & WS_CHILD) != 0);
  EXPECT_TRUE(IsWindowVisible(panel));
  EXPECT_EQ(PlacedIn(parent_, panel), Edges(site_->posRect));
  EXPECT_TRUE(control_->InPlaceActive());
  EXPECT_FALSE(control_->UIActive());
  // The derived class saw the panel's WM_INITDIALOG while it was made, before it was shown.
  ASSERT_FALSE(control_->messages.empty());
  EXPECT_EQ(control_->messages.front(), static_cast<UINT>(WM_INITDIALOG));
  // The control already counts as in-place active while its panel is being made, so a derived
  // class may rely on InPlaceActive() in WM_INITDIALOG, but not on the panel being visible.
  EXPECT_TRUE(control_->inPlaceAtInit);
  EXPECT_FALSE(control_->visibleAtInit);
  EXPECT_NE(GetDlgItem(panel, IDC_PANEL_ONE), nullptr);

  // Activating again keeps the panel and asks the site only for its window and context.
  const std::size_t before = site_->log.size();
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, Site(), -1, parent_, nullptr), S_OK);
  // CanInPlaceActivate and OnInPlaceActivate must not appear again: the site hears a single
  // OnInPlaceDeactivate at the end, so a repeated activation would leave its calls unbalanced.
  EXPECT_EQ(LogFrom(before), (CallLog{"GetWindow", "GetWindowContext", "ShowObject"}));
  HWND again = nullptr;
  InPlace()->GetWindow(&again);
  EXPECT_EQ(again, panel);

  // In the parent's client coordinates: the panel moves to (30, 40) and becomes 120 wide and 60
  // high. The existing window is moved, not made again.
  const RECT moved{30, 40, 150, 100};
  ASSERT_EQ(InPlace()->SetObjectRects(&moved, &site_->clipRect), S_OK);
  EXPECT_EQ(PlacedIn(parent_, panel), Edges(moved));
}

TEST_F(ControlTest, UIActivationTellsTheSiteAndBothWindowsAndUIDeactivationTakesItBack) {
  Object()->SetClientSite(Site());
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_UIACTIVATE, nullptr, Site(), -1, parent_, nullptr), S_OK);
  // From an inactive control, UI activation runs the whole in-place sequence first. Then the site
  // is told before frame and document learn of the active object, and ShowObject still ends the
  // list.
  EXPECT_EQ(site_->log, (CallLog{"CanInPlaceActivate", "OnInPlaceActivate", "GetWindow", "GetWindowContext",
                                 "OnUIActivate", "frame.SetActiveObject", "document.SetActiveObject", "ShowObject"}));
  EXPECT_EQ(site_->frame->Active(), Active());
  EXPECT_TRUE(control_->UIActive());
  HWND panel = nullptr;
  InPlace()->GetWindow(&panel);
  // The dialog may keep the focus itself or pass it to one of its controls, so both outcomes are
  // accepted.
  EXPECT_TRUE(GetFocus() == panel || IsChild(panel, GetFocus())) << "the focus went into the panel";

  const std::size_t before = site_->log.size();
  ASSERT_EQ(InPlace()->UIDeactivate(), S_OK);
  // The way back is the reverse: frame and document drop the active object first, and the site
  // hears of it last.
  EXPECT_EQ(LogFrom(before), (CallLog{"frame.SetActiveObject(null)", "document.SetActiveObject(null)",
                                      "OnUIDeactivate"}));
  EXPECT_EQ(site_->frame->Active(), nullptr);
  // UI deactivation goes back one step and no further: the control stays in-place active and keeps
  // its panel.
  EXPECT_TRUE(control_->InPlaceActive());
  EXPECT_EQ(InPlace()->UIDeactivate(), S_OK);
  // The three entries are the calls checked above; the count has not grown since, although the
  // second call also answered S_OK.
  EXPECT_EQ(site_->log.size(), before + 3) << "a second UIDeactivate tells no one";
}

TEST_F(ControlTest, TabThroughTranslateAcceleratorMovesTheFocusAcrossThePanel) {
  Object()->SetClientSite(Site());
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_SHOW, nullptr, Site(), -1, parent_, nullptr), S_OK);
  HWND panel = nullptr;
  InPlace()->GetWindow(&panel);
  // The focus is set explicitly so that the Tab key starts from a known control, whatever
  // activation chose.
  SetFocus(GetDlgItem(panel, IDC_PANEL_ONE));
  MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  // S_OK means the key was used up as dialog navigation and the container must not handle it
  // again. S_FALSE in the two cases below hands the message back.
  EXPECT_EQ(Active()->TranslateAccelerator(&tab), S_OK);
  EXPECT_EQ(GetFocus(), GetDlgItem(panel, IDC_PANEL_TWO));
  // The message is addressed to the panel but is no keyboard message, so it is not taken as an
  // accelerator.
  MSG command{panel, WM_COMMAND, IDC_PANEL_ONE, 0, 0, {}};
  EXPECT_EQ(Active()->TranslateAccelerator(&command), S_FALSE);
  // The right key, but for a window outside the panel: the control must not swallow its
  // container's own keys.
  MSG elsewhere{parent_, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_EQ(Active()->TranslateAccelerator(&elsewhere), S_FALSE);
  EXPECT_EQ(Active()->TranslateAccelerator(nullptr), E_POINTER);
}

TEST_F(ControlTest, DrawCopiesThePanelsPixelsIntoTheGivenBounds) {
  Object()->SetClientSite(Site());
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, Site(), -1, parent_, nullptr), S_OK);
  const vantrel::UniqueDc dc(CreateCompatibleDC(nullptr));
  const vantrel::UniqueGdi<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), 400, 200));
  const vantrel::ObjectSelection selection(dc.get(), bitmap.get());
  const RECT white{0, 0, 400, 200};
  FillRect(dc.get(), &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  // At the panel's own size (180 x 90), 50 pixels in: the panel's background in its lower half,
  // a button's face in its upper left, nothing outside the bounds.
  const RECTL bounds{50, 50, 230, 140};
  ASSERT_EQ(View()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc.get(), &bounds, nullptr, nullptr, 0),
            S_OK);
  // The sample points are the offset of the bounds plus a point in the panel: panel point (170,
  // 80) is read at (220, 130).
  EXPECT_EQ(GetPixel(dc.get(), 50 + 170, 50 + 80), kPanelColour);
  EXPECT_EQ(GetPixel(dc.get(), 50 + 2, 50 + 80), kPanelColour);
  EXPECT_NE(GetPixel(dc.get(), 50 + 20, 50 + 12), kPanelColour) << "the first button was painted too";
  // These two points check the edges: x = 49 is the last column left of the bounds, and x = 230 is
  // the right edge itself, which a rectangle does not include.
  EXPECT_EQ(GetPixel(dc.get(), 49, 100), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc.get(), 230, 100), RGB(255, 255, 255));

  // Stretched to half the size.
  FillRect(dc.get(), &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Half of 180 x 90 is 90 x 45, so (85, 40) shows panel point (170, 80), the one sampled above.
  // (95, 40) lies five pixels past the right edge and has to stay white.
  const RECTL half{0, 0, 90, 45};
  ASSERT_EQ(View()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc.get(), &half, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(GetPixel(dc.get(), 85, 40), kPanelColour);
  EXPECT_EQ(GetPixel(dc.get(), 95, 40), RGB(255, 255, 255));

  // Hidden, there is nothing to copy.
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_HIDE, nullptr, Site(), -1, parent_, nullptr), S_OK);
  EXPECT_EQ(View()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc.get(), &bounds, nullptr, nullptr, 0),
            OLE_E_BLANK);
}

TEST_F(ControlTest, HideThenDeactivateThenCloseTakeThePanelDownAndLetTheSitesGo) {
  Object()->SetClientSite(Site());
  ComPtr<comkit::ComObject<CTestSink>> sink = comkit::MakeObject<CTestSink>();
  DWORD cookie = 0;
  ASSERT_EQ(Object()->Advise(sink.Get(), &cookie), S_OK);
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_UIACTIVATE, nullptr, Site(), -1, parent_, nullptr), S_OK);
  HWND panel = nullptr;
  InPlace()->GetWindow(&panel);

  std::size_t before = site_->log.size();
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_HIDE, nullptr, Site(), -1, parent_, nullptr), S_OK);
  // Hiding keeps the window and takes back UI activation alone. OnInPlaceDeactivate is missing
  // from the log below because the control is still in-place active.
  EXPECT_TRUE(IsWindow(panel));
  EXPECT_FALSE(IsWindowVisible(panel));
  EXPECT_FALSE(control_->UIActive());
  EXPECT_EQ(LogFrom(before), (CallLog{"frame.SetActiveObject(null)", "document.SetActiveObject(null)",
                                      "OnUIDeactivate"}));

  before = site_->log.size();
  ASSERT_EQ(InPlace()->InPlaceDeactivate(), S_OK);
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_FALSE(control_->InPlaceActive());
  EXPECT_EQ(LogFrom(before), (CallLog{"OnInPlaceDeactivate"}));
  // Starts out as the old handle, so the null found afterwards proves that a failing GetWindow
  // clears its output.
  HWND none = panel;
  EXPECT_EQ(InPlace()->GetWindow(&none), E_FAIL);
  EXPECT_EQ(none, nullptr);

  ASSERT_EQ(Object()->Close(OLECLOSE_NOSAVE), S_OK);
  // Close notifies the sinks even though the control was deactivated before.
  EXPECT_EQ(sink->closes, 1);
  // Close leaves the advisory connection in place, so the cookie is still good for one Unadvise.
  // The second finds nothing under it.
  EXPECT_EQ(Object()->Unadvise(cookie), S_OK);
  EXPECT_EQ(Object()->Unadvise(cookie), OLE_E_NOCONNECTION);
  ASSERT_EQ(Object()->SetClientSite(nullptr), S_OK);
  // Only the test holds the site and the control now: both go with their last release.
  site_->AddRef();
  EXPECT_EQ(site_->Release(), 1u);
  control_->AddRef();
  EXPECT_EQ(control_->Release(), 1u);
}

TEST_F(ControlTest, AClickIntoTheInPlaceActivePanelUIActivatesTheControl) {
  Object()->SetClientSite(Site());
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, Site(), -1, parent_, nullptr), S_OK);
  HWND panel = nullptr;
  InPlace()->GetWindow(&panel);
  const std::size_t before = site_->log.size();
  // Stands in for a real click: wParam carries the window being activated, lParam the hit-test
  // code and the mouse message. SendMessageW returns after the panel has handled it, so the state
  // can be checked at once.
  SendMessageW(panel, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(parent_), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_TRUE(control_->UIActive());
  // The control was in-place active already, so asking and announcing that are skipped and the
  // list starts with the window and its context.
  EXPECT_EQ(LogFrom(before), (CallLog{"GetWindow", "GetWindowContext", "OnUIActivate", "frame.SetActiveObject",
                                      "document.SetActiveObject", "ShowObject"}));
  SendMessageW(panel, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(parent_), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  // The six entries are those listed above; the second click must add none.
  EXPECT_EQ(site_->log.size(), before + 6) << "an active control stays as it is";
}

TEST_F(ControlTest, EnumAdviseListsTheConnectionsHeldWhenItWasAsked) {
  ComPtr<comkit::ComObject<CTestSink>> first = comkit::MakeObject<CTestSink>();
  ComPtr<comkit::ComObject<CTestSink>> second = comkit::MakeObject<CTestSink>();
  DWORD cookies[2] = {};
  ASSERT_EQ(Object()->Advise(first.Get(), &cookies[0]), S_OK);
  ASSERT_EQ(Object()->Advise(second.Get(), &cookies[1]), S_OK);
  EXPECT_NE(cookies[0], cookies[1]);
  ComPtr<IEnumSTATDATA> listed;
  ASSERT_EQ(Object()->EnumAdvise(listed.put()), S_OK);
  // Ending a connection after the enumerator was made must not change the enumerator: it lists
  // both sinks and holds them by itself.
  ASSERT_EQ(Object()->Unadvise(cookies[0]), S_OK);

  STATDATA items[3] = {};
  ULONG fetched = 0;
  // Three were asked for and two exist, so the call delivers what it has and reports the shortfall
  // with S_FALSE; fetched then tells how many items are valid.
  EXPECT_EQ(listed->Next(3, items, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(items[0].dwConnection, cookies[0]);
  EXPECT_EQ(items[0].pAdvSink, static_cast<IAdviseSink*>(first.Get()));
  EXPECT_EQ(items[1].dwConnection, cookies[1]);
  // Next hands out a reference with each sink, and the caller must release it. One left over would
  // keep the sink alive and fail the lock count in TearDown.
  for (ULONG i = 0; i < fetched; ++i) items[i].pAdvSink->Release();

  ComPtr<IEnumSTATDATA> copy;
  // Reset goes back to position 0 and Skip(1) to position 1, so a clone taken now must deliver the
  // second connection first.
  ASSERT_EQ(listed->Reset(), S_OK);
  ASSERT_EQ(listed->Skip(1), S_OK);
  ASSERT_EQ(listed->Clone(copy.put()), S_OK);
  ASSERT_EQ(copy->Next(1, items, nullptr), S_OK);
  EXPECT_EQ(items[0].dwConnection, cookies[1]) << "the clone starts where its original stood";
  items[0].pAdvSink->Release();
  // The clone has passed its last item, so there is nothing left to skip.
  EXPECT_EQ(copy->Skip(1), S_FALSE);
  // The fetched count may be null when one item is asked for, as above. For more, the caller could
  // not tell how many items were filled in.
  EXPECT_EQ(listed->Next(2, items, nullptr), E_POINTER);
  ASSERT_EQ(Object()->Unadvise(cookies[1]), S_OK);
}

TEST_F(ControlTest, AdviseRefusesMoreSinksThanItKeeps) {
  ComPtr<comkit::ComObject<CTestSink>> sink = comkit::MakeObject<CTestSink>();
  DWORD cookie = 0;
  // The same sink may be advised repeatedly. Each call takes a place of its own, which is why
  // Close later notifies this one sink kMaxControlAdvises times.
  for (std::size_t i = 0; i < comkit::kMaxControlAdvises; ++i) ASSERT_EQ(Object()->Advise(sink.Get(), &cookie), S_OK);
  EXPECT_EQ(Object()->Advise(sink.Get(), &cookie), E_OUTOFMEMORY);
  // Going in, cookie still held the value of the last connection made, so the zero shows that a
  // refused Advise clears it.
  EXPECT_EQ(cookie, 0u);
  ASSERT_EQ(Object()->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_EQ(sink->closes, static_cast<int>(comkit::kMaxControlAdvises));
}

TEST_F(ControlTest, ActivatingAgainAfterDeactivationMakesANewPanel) {
  Object()->SetClientSite(Site());
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, Site(), -1, parent_, nullptr), S_OK);
  ASSERT_EQ(InPlace()->InPlaceDeactivate(), S_OK);
  // Emptied so that the WM_INITDIALOG found below must come from the second panel. Comparing
  // window handles would prove nothing, since Windows may use a value again.
  control_->messages.clear();
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, Site(), -1, parent_, nullptr), S_OK);
  HWND panel = nullptr;
  ASSERT_EQ(InPlace()->GetWindow(&panel), S_OK);
  EXPECT_TRUE(IsWindowVisible(panel));
  EXPECT_TRUE(Saw(control_->messages, WM_INITDIALOG));
}

TEST_F(ControlTest, TheParentOfThePanelGoingFirstLeavesTheControlToDeactivateCleanly) {
  Object()->SetClientSite(Site());
  ASSERT_EQ(Object()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, Site(), -1, parent_, nullptr), S_OK);
  // Destroying a window destroys its children too, so the panel disappears without a call to the
  // control. GetWindow must notice this, while deactivation still has to tell the site.
  DestroyWindow(parent_);
  HWND none = nullptr;
  EXPECT_EQ(InPlace()->GetWindow(&none), E_FAIL);
  EXPECT_EQ(InPlace()->InPlaceDeactivate(), S_OK);
  EXPECT_EQ(site_->log.back(), "OnInPlaceDeactivate");
}

TEST_F(ControlTest, ExtentIsTheTemplatesSizeInHiMetricUntilSetAndSetExtentTellsTheViewSink) {
  // The panel as the dialog manager makes it from the template, measured in pixels.
  const HWND made = CreateDialogParamW(comkit::ThisModule().Instance(), MAKEINTRESOURCEW(IDD_TEST_PANEL), parent_,
                                       [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(made, nullptr);
  RECT size{};
  GetWindowRect(made, &size);
  DestroyWindow(made);
  // There are 2540 HIMETRIC units to an inch, here taken as 96 pixels, and adding 48 rounds to the
  // nearest unit: 180 pixels give 457248 / 96 = 4763, where plain division would give 4762.
  const auto hiMetric = [](LONG pixels) { return (pixels * 2540 + 48) / 96; };
  SIZEL extent{};
  ASSERT_EQ(Object()->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  EXPECT_EQ(extent.cx, hiMetric(size.right - size.left));
  EXPECT_EQ(extent.cy, hiMetric(size.bottom - size.top));
  EXPECT_GT(extent.cx, 0);
  SIZEL natural{};
  DVEXTENTINFO info{sizeof(DVEXTENTINFO), DVEXTENT_CONTENT, {}};
  ASSERT_EQ(View()->GetNaturalExtent(DVASPECT_CONTENT, -1, nullptr, nullptr, &info, &natural), S_OK);
  EXPECT_EQ(natural.cx, extent.cx);
  EXPECT_EQ(natural.cy, extent.cy);

  ComPtr<comkit::ComObject<CTestSink>> sink = comkit::MakeObject<CTestSink>();
  ASSERT_EQ(View()->SetAdvise(DVASPECT_CONTENT, 0, sink.Get()), S_OK);
  // One inch by half an inch in HIMETRIC, set to show that the stored extent replaces the
  // template's size.
  SIZEL wanted{2540, 1270};
  ASSERT_EQ(Object()->SetExtent(DVASPECT_CONTENT, &wanted), S_OK);
  EXPECT_EQ(sink->viewChanges, 1);
  ASSERT_EQ(Object()->SetExtent(DVASPECT_CONTENT, &wanted), S_OK);
  EXPECT_EQ(sink->viewChanges, 1) << "the same extent again is no change";
  SIZEL read{};
  ASSERT_EQ(Object()->GetExtent(DVASPECT_CONTENT, &read), S_OK);
  EXPECT_EQ(read.cx, 2540);
  EXPECT_EQ(read.cy, 1270);
  ASSERT_EQ(View()->GetExtent(DVASPECT_CONTENT, -1, nullptr, &read), S_OK);
  EXPECT_EQ(read.cx, 2540);
  ASSERT_EQ(View()->GetNaturalExtent(DVASPECT_CONTENT, -1, nullptr, nullptr, &info, &natural), S_OK);
  EXPECT_EQ(natural.cx, extent.cx) << "the natural extent stays the template's";
  // Setting no sink ends the view connection and gives up the control's reference.
  View()->SetAdvise(0, 0, nullptr);
}

TEST_F(ControlTest, MiscStatusComesFromTheRegistryAspectSubkeyFirst) {
  // The 7 has to be gone after the failing call: an unregistered class gives an error and a
  // cleared status.
  DWORD status = 7;
  EXPECT_EQ(Object()->GetMiscStatus(DVASPECT_CONTENT, &status), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(status, 0u);
  WriteString(kClassKey, u"Test Control");
  ASSERT_EQ(Object()->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  EXPECT_EQ(status, 0u) << "no MiscStatus key";
  WriteString(kClassKey + u"\\MiscStatus", u"0");
  // The subkey's name is the number of the aspect, and DVASPECT_CONTENT is 1. It wins over the 0
  // in the parent key's default value.
  WriteString(kClassKey + u"\\MiscStatus\\1", u"131473");
  ASSERT_EQ(Object()->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  // The flags add up to the number written above: 131072 + 256 + 128 + 16 + 1 = 131473.
  EXPECT_EQ(status, OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                        OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE);
  WriteString(kClassKey + u"\\MiscStatus", u"17");
  // DVASPECT_ICON is 4 and no subkey of that name was written, so the lookup falls back to the
  // parent key. The content subkey stays as it was for QuickActivate below.
  ASSERT_EQ(Object()->GetMiscStatus(DVASPECT_ICON, &status), S_OK);
  EXPECT_EQ(status, 17u) << "an aspect without its subkey takes the default value";

  // QuickActivate answers the same, with the site set and the view sink kept.
  ComPtr<comkit::ComObject<CTestSink>> sink = comkit::MakeObject<CTestSink>();
  QACONTAINER container{};
  // Both structures must state their size before the call; the last check of this test shows that
  // an answer claiming 8 bytes is refused.
  container.cbSize = sizeof(container);
  container.pClientSite = Site();
  container.pAdviseSink = sink.Get();
  QACONTROL answer{};
  answer.cbSize = sizeof(answer);
  IQuickActivate* quick = control_.Get();
  ASSERT_EQ(quick->QuickActivate(&container, &answer), S_OK);
  EXPECT_EQ(answer.dwMiscStatus, 131473u);
  EXPECT_EQ(answer.dwViewStatus, VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND);
  ComPtr<IOleClientSite> held;
  Object()->GetClientSite(held.put());
  EXPECT_EQ(held.Get(), Site());
  ComPtr<IAdviseSink> viewSink;
  // Aspect and flags may be null when just the sink is wanted. The sink comes with a reference,
  // which viewSink releases.
  View()->GetAdvise(nullptr, nullptr, viewSink.put());
  EXPECT_EQ(viewSink.Get(), static_cast<IAdviseSink*>(sink.Get()));
  View()->SetAdvise(0, 0, nullptr);
  answer.cbSize = 8;
  EXPECT_EQ(quick->QuickActivate(&container, &answer), E_INVALIDARG);
}

TEST_F(ControlTest, UserTypeIsTheClassNameFromTheRegistry) {
  LPOLESTR name = nullptr;
  EXPECT_EQ(Object()->GetUserType(USERCLASSTYPE_FULL, &name), REGDB_E_CLASSNOTREG);
  WriteString(kClassKey, u"Test Control");
  // The subkey's name is the number of the form asked for: USERCLASSTYPE_SHORT is 2.
  // USERCLASSTYPE_APPNAME is 3, has no subkey here and so gets the class name.
  WriteString(kClassKey + u"\\AuxUserType\\2", u"Tester");
  ASSERT_EQ(Object()->GetUserType(USERCLASSTYPE_FULL, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Test Control");
  // The string is allocated as task memory and belongs to the caller, so each successful call
  // needs its own CoTaskMemFree.
  CoTaskMemFree(name);
  ASSERT_EQ(Object()->GetUserType(USERCLASSTYPE_SHORT, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Tester");
  CoTaskMemFree(name);
  ASSERT_EQ(Object()->GetUserType(USERCLASSTYPE_APPNAME, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Test Control");
  CoTaskMemFree(name);
}

TEST_F(ControlTest, TheControlAnswersEveryStandardInterfaceFromOneIdentity) {
  // Base interfaces such as IOleWindow and IViewObject are listed beside the derived ones, because
  // QueryInterface does not find them by inheritance: each id needs its own answer.
  const IID iids[] = {IID_IOleControl,  IID_IOleObject,    IID_IOleInPlaceActiveObject, IID_IOleWindow,
                      IID_IViewObjectEx, IID_IViewObject2, IID_IViewObject,             IID_IOleInPlaceObjectWindowless,
                      IID_IOleInPlaceObject, IID_ISpecifyPropertyPages, IID_IQuickActivate, IID_IDataObject};
  ComPtr<IUnknown> identity;
  ASSERT_EQ(Object()->QueryInterface(IID_IUnknown, identity.put_void()), S_OK);
  for (const IID& iid : iids) {
    ComPtr<IUnknown> answered;
    ASSERT_EQ(Object()->QueryInterface(iid, answered.put_void()), S_OK);
    ComPtr<IUnknown> back;
    // COM compares objects by their IUnknown pointer, so the way back from each interface must end
    // at the very same address.
    ASSERT_EQ(answered->QueryInterface(IID_IUnknown, back.put_void()), S_OK);
    EXPECT_EQ(back.Get(), identity.Get());
  }
  CAUUID pages{};
  ISpecifyPropertyPages* specify = control_.Get();
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 1u);
  EXPECT_TRUE(IsEqualGUID(pages.pElems[0], kPageClsid));
  // The array is task memory that passes to the caller; the elements are plain GUIDs and need no
  // release.
  CoTaskMemFree(pages.pElems);
}

TEST_F(ControlTest, HitTestsAnswerInsideAndOutsideTheBounds) {
  const RECT bounds{10, 10, 50, 30};
  DWORD hit = 99;
  // Left and top edges belong to the bounds, right and bottom do not: (10, 10) is a hit, while
  // (50, 20) on the right edge is outside.
  ASSERT_EQ(View()->QueryHitPoint(DVASPECT_CONTENT, &bounds, POINT{10, 10}, 0, &hit), S_OK);
  EXPECT_EQ(hit, HITRESULT_HIT);
  ASSERT_EQ(View()->QueryHitPoint(DVASPECT_CONTENT, &bounds, POINT{50, 20}, 0, &hit), S_OK);
  EXPECT_EQ(hit, HITRESULT_OUTSIDE);
  // This one shares x from 45 to 50 and y from 10 to 12 with the bounds. The next begins at x =
  // 50, and touching an edge is no overlap.
  const RECT overlapping{45, 0, 60, 12};
  const RECT beside{50, 10, 60, 30};
  ASSERT_EQ(View()->QueryHitRect(DVASPECT_CONTENT, &bounds, &overlapping, 0, &hit), S_OK);
  EXPECT_EQ(hit, HITRESULT_HIT);
  ASSERT_EQ(View()->QueryHitRect(DVASPECT_CONTENT, &bounds, &beside, 0, &hit), S_OK);
  EXPECT_EQ(hit, HITRESULT_OUTSIDE);
  // The point lies well inside, so the failure comes from the aspect alone.
  EXPECT_EQ(View()->QueryHitPoint(DVASPECT_ICON, &bounds, POINT{20, 20}, 0, &hit), E_FAIL);
}

// What the control answers where it offers nothing, or is asked wrongly: one row per call.
struct ErrorCase {
  const char* call;
  // A plain function pointer, so the rows' lambdas must not capture anything; what they need comes
  // in as arguments. Taking the class itself lets a row call a method of whichever interface it
  // belongs to.
  HRESULT (*run)(CTestControl& control, IOleClientSite* site, HWND parent);
  HRESULT expected;
};

const ErrorCase kErrorCases[] = {
    {"DoVerb without a client site",
     [](CTestControl& c, IOleClientSite*, HWND p) { return c.DoVerb(OLEIVERB_SHOW, nullptr, nullptr, -1, p, nullptr); },
     E_UNEXPECTED},
    {"DoVerb of an unknown negative verb",
     [](CTestControl& c, IOleClientSite* s, HWND p) { return c.DoVerb(-100, nullptr, s, -1, p, nullptr); }, E_NOTIMPL},
    {"DoVerb of OLEIVERB_OPEN",
     [](CTestControl& c, IOleClientSite* s, HWND p) { return c.DoVerb(OLEIVERB_OPEN, nullptr, s, -1, p, nullptr); },
     E_NOTIMPL},
    {"DoVerb of an unknown positive verb runs as primary",
     [](CTestControl& c, IOleClientSite* s, HWND p) { return c.DoVerb(7, nullptr, s, -1, p, nullptr); },
     OLEOBJ_S_INVALIDVERB},
    {"EnumVerbs",
     [](CTestControl& c, IOleClientSite*, HWND) {
       IEnumOLEVERB* verbs = nullptr;
       return c.EnumVerbs(&verbs);
     },
     OLEOBJ_E_NOVERBS},
    {"GetMoniker", [](CTestControl& c, IOleClientSite*, HWND) {
       IMoniker* m = nullptr;
       return c.GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, &m);
     },
     E_NOTIMPL},
    {"SetHostNames", [](CTestControl& c, IOleClientSite*, HWND) { return c.SetHostNames(u"app", u"doc"); }, S_OK},
    {"IsUpToDate", [](CTestControl& c, IOleClientSite*, HWND) { return c.IsUpToDate(); }, S_OK},
    {"GetExtent of the icon aspect",
     [](CTestControl& c, IOleClientSite*, HWND) {
       SIZEL s{};
       return c.GetExtent(DVASPECT_ICON, &s);
     },
     E_INVALIDARG},
    {"SetExtent with null", [](CTestControl& c, IOleClientSite*, HWND) { return c.SetExtent(DVASPECT_CONTENT, nullptr); },
     E_POINTER},
    {"Advise without a sink",
     [](CTestControl& c, IOleClientSite*, HWND) {
       DWORD cookie = 0;
       return c.Advise(nullptr, &cookie);
     },
     E_INVALIDARG},
    {"Unadvise of an unknown cookie", [](CTestControl& c, IOleClientSite*, HWND) { return c.Unadvise(42); },
     OLE_E_NOCONNECTION},
    {"ContextSensitiveHelp", [](CTestControl& c, IOleClientSite*, HWND) { return c.ContextSensitiveHelp(TRUE); },
     E_NOTIMPL},
    {"ReactivateAndUndo", [](CTestControl& c, IOleClientSite*, HWND) { return c.ReactivateAndUndo(); }, E_NOTIMPL},
    {"SetObjectRects with null", [](CTestControl& c, IOleClientSite*, HWND) { return c.SetObjectRects(nullptr, nullptr); },
     E_POINTER},
    {"OnWindowMessage of a window-only control",
     [](CTestControl& c, IOleClientSite*, HWND) {
       LRESULT r = 5;
       return c.OnWindowMessage(WM_MOUSEMOVE, 0, 0, &r);
     },
     S_FALSE},
    {"GetDropTarget",
     [](CTestControl& c, IOleClientSite*, HWND) {
       IDropTarget* t = nullptr;
       return c.GetDropTarget(&t);
     },
     E_NOTIMPL},
    {"Draw of the icon aspect",
     [](CTestControl& c, IOleClientSite*, HWND) {
       // The bounds are valid, so the aspect is what gets refused. The null device context does
       // not matter, as the answer is expected to be about the aspect.
       const RECTL b{0, 0, 1, 1};
       return c.Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, nullptr, &b, nullptr, nullptr, 0);
     },
     DV_E_DVASPECT},
    {"Draw of a part",
     [](CTestControl& c, IOleClientSite*, HWND) {
       const RECTL b{0, 0, 1, 1};
       return c.Draw(DVASPECT_CONTENT, 2, nullptr, nullptr, nullptr, nullptr, &b, nullptr, nullptr, 0);
     },
     DV_E_LINDEX},
    {"Draw without bounds",
     [](CTestControl& c, IOleClientSite*, HWND) {
       return c.Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
     },
     E_INVALIDARG},
    {"Draw before activation",
     [](CTestControl& c, IOleClientSite*, HWND) {
       // A real device context and valid bounds leave the missing panel as the reason for
       // OLE_E_BLANK.
       const vantrel::UniqueDc dc(CreateCompatibleDC(nullptr));
       const RECTL b{0, 0, 1, 1};
       return c.Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc.get(), &b, nullptr, nullptr, 0);
     },
     OLE_E_BLANK},
    {"Freeze",
     [](CTestControl& c, IOleClientSite*, HWND) {
       DWORD f = 0;
       return c.Freeze(DVASPECT_CONTENT, -1, nullptr, &f);
     },
     E_NOTIMPL},
    {"GetColorSet",
     [](CTestControl& c, IOleClientSite*, HWND) {
       LOGPALETTE* p = nullptr;
       return c.GetColorSet(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, &p);
     },
     E_NOTIMPL},
    {"GetNaturalExtent of an integral size",
     [](CTestControl& c, IOleClientSite*, HWND) {
       // DVEXTENT_CONTENT is answered in the extent test; the integral mode is the one refused.
       DVEXTENTINFO info{sizeof(DVEXTENTINFO), DVEXTENT_INTEGRAL, {}};
       SIZEL s{};
       return c.GetNaturalExtent(DVASPECT_CONTENT, -1, nullptr, nullptr, &info, &s);
     },
     E_NOTIMPL},
    {"OnMnemonic", [](CTestControl& c, IOleClientSite*, HWND) { return c.OnMnemonic(nullptr); }, E_NOTIMPL},
    {"GetData",
     [](CTestControl& c, IOleClientSite*, HWND) {
       FORMATETC f{1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
       STGMEDIUM m{};
       return c.GetData(&f, &m);
     },
     DATA_E_FORMATETC},
    {"QueryGetData",
     [](CTestControl& c, IOleClientSite*, HWND) {
       FORMATETC f{1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
       return c.QueryGetData(&f);
     },
     DATA_E_FORMATETC},
    {"DAdvise",
     [](CTestControl& c, IOleClientSite*, HWND) {
       DWORD cookie = 1;
       return c.DAdvise(nullptr, 0, nullptr, &cookie);
     },
     OLE_E_ADVISENOTSUPPORTED},
    {"EnumFormatEtc",
     [](CTestControl& c, IOleClientSite*, HWND) {
       IEnumFORMATETC* e = nullptr;
       return c.EnumFormatEtc(DATADIR_GET, &e);
     },
     E_NOTIMPL},
};

TEST_F(ControlTest, ErrorAnswers) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.run(*control_, Site(), parent_), c.expected);
    // A verb row can leave a panel up: OLEOBJ_S_INVALIDVERB is a success code, and that verb ran
    // as the primary one. Each row must start inactive, or "Draw before activation" would find a
    // panel to copy. The result is ignored because many rows activated nothing.
    InPlace()->InPlaceDeactivate();
  }
}

TEST_F(ControlTest, ASiteThatRefusesActivationGetsNoPanel) {
  ComPtr<comkit::ComObject<CPlainSite>> plain = comkit::MakeObject<CPlainSite>();
  EXPECT_EQ(Object()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, plain.Get(), -1, parent_, nullptr), E_NOINTERFACE);
  site_->canActivate = false;
  EXPECT_EQ(Object()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, Site(), -1, parent_, nullptr), E_FAIL);
  // The single entry shows that the site was asked and, having refused, was told nothing more.
  EXPECT_EQ(site_->log, (CallLog{"CanInPlaceActivate"}));
  site_->canActivate = true;
  // With no window to give, the site agrees to the activation and the control fails afterwards.
  // OnInPlaceActivate has been sent by then, so OnInPlaceDeactivate must follow to keep the site's
  // view balanced. The exact error is left open.
  site_->window = nullptr;
  EXPECT_TRUE(FAILED(Object()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, Site(), -1, parent_, nullptr)));
  EXPECT_EQ(site_->log.back(), "OnInPlaceDeactivate") << "an activation that failed is taken back";
  EXPECT_FALSE(control_->InPlaceActive());
}

}  // namespace
}  // namespace comkit_test
