// The details area as the container of a control: what it asks of the control and in which
// order, what the control hears from its site, the area sized from the control's extent, keys
// through the control's active object, and the control let go of when the area goes; then a
// control on the class library's composite-control base in the same area.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/app/details_area.h"
#include "platform/com/variant.h"
#include "platform/comkit/composite_control.h"
#include "tests/host/data/details_panel_ids.h"
#include "tests/host/plugin/test_control.h"

namespace vantrel::sidebar {
namespace {

using test_control::CallLog;
using test_control::CTestControl;

// An object that is no control at all.
class CPlainObject : public comkit::ObjectRoot, public IPersist {
 public:
  // With IPersist as the one interface in the table, a query for IOleObject fails, and that is
  // what makes the area turn this object down.
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CPlainObject>().Entry<IPersist>(); }
  STDMETHODIMP GetClassID(CLSID* clsid) override {
    *clsid = CLSID_NULL;
    return S_OK;
  }
};

class DetailsAreaTest : public ::testing::Test {
 protected:
  // A test control logging into log_, held only by the caller.
  ComPtr<IUnknown> Control(std::optional<SIZE> extent = std::nullopt) {
    auto control = comkit::MakeObject<CTestControl>();
    control->Set(log_, "ALPHA", false, nullptr);
    if (extent) {
      // OLE extents are in hundredths of a millimetre, so the pixel size is converted before it is
      // given to the control.
      SIZEL himetric = ole::PixelToHiMetric(*extent);
      control->SetExtent(DVASPECT_CONTENT, &himetric);
      // Setting the extent is logged as well; clearing the log leaves just what the area itself
      // asks of the control.
      log_->clear();
    }
    return ComPtr<IUnknown>(static_cast<IOleObject*>(control.Get()));
  }
  // The caller's reference is moved into the area, which is how the closing test can expect the
  // control to be released along with it. A failed Show is reported here with its reason, but null
  // is still returned, so the tests assert on the area before using it.
  std::unique_ptr<DetailsArea> Shown(ComPtr<IUnknown> control) {
    std::string error;
    auto area = DetailsArea::Show(u"ALPHA - test row", std::move(control), error);
    EXPECT_TRUE(area) << error;
    return area;
  }

  std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
};

TEST_F(DetailsAreaTest, ShowingSitesSizesAndActivatesTheControlInThatOrder) {
  auto area = Shown(Control());
  ASSERT_TRUE(area);
  // The site comes first, as the control asks it for ambient property -709, user mode, while being
  // sited. The extent is read and set before the verb, so the control knows its size when it
  // becomes active. Aspect 1 is DVASPECT_CONTENT and verb -1 is OLEIVERB_SHOW.
  EXPECT_EQ(*log_, (CallLog{"SetClientSite", "user mode on", "GetExtent 1", "SetExtent 1 200x100", "DoVerb -1"}));
  EXPECT_EQ(area->Site().Calls(), (std::vector<std::string>{"ambient -709", "CanInPlaceActivate", "OnInPlaceActivate",
                                                             "GetWindowContext", "OnUIActivate", "SetActiveObject"}));
  const HWND window = area->Window();
  EXPECT_TRUE(IsWindowVisible(window));
  // No parent means that the details area is a top-level window of its own.
  EXPECT_EQ(GetParent(window), nullptr);
  WCHAR text[64] = {};
  GetWindowTextW(window, text, 64);
  EXPECT_EQ(std::u16string(text), u"details: ALPHA - test row");
  GetClassNameW(window, text, 64);
  EXPECT_EQ(std::u16string(text), kDetailsClassName);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 100);
  // The control's panel fills the area.
  const HWND panel = GetWindow(window, GW_CHILD);
  ASSERT_NE(panel, nullptr);
  RECT placed{};
  GetClientRect(panel, &placed);
  EXPECT_EQ(placed.right, 200);
  EXPECT_EQ(placed.bottom, 100);
}

TEST_F(DetailsAreaTest, ClosingDeactivatesClosesUnsitesAndReleasesTheControlBeforeTheWindowGoes) {
  auto area = Shown(Control());
  ASSERT_TRUE(area);
  const HWND window = area->Window();
  // Drops the calls made while showing, so the comparison below covers the closing alone.
  log_->clear();
  area.reset();
  // The control is deactivated and closed while it still has its site, and the site is taken away
  // after that. Close 1 is OLECLOSE_NOSAVE. The final "released" shows that the area held the last
  // reference.
  EXPECT_EQ(*log_, (CallLog{"InPlaceDeactivate", "Close 1", "SetClientSite null", "released"}));
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(DetailsAreaTest, TheSiteHearsTheControlLeaveUiAndInPlaceActivity) {
  auto area = Shown(Control());
  ASSERT_TRUE(area);
  // The area hands its site out as const, but counting references and calling GetWindow need a
  // non-const object.
  CControlSite* kept = const_cast<CControlSite*>(&area->Site());
  const ComPtr<IOleClientSite> hold(static_cast<IOleClientSite*>(kept));  // keeps the site past the area
  // The site already recorded the calls made during activation; remembering how many there were
  // lets the test compare just those that closing adds.
  const std::size_t before = kept->Calls().size();
  area.reset();
  const std::vector<std::string> after(kept->Calls().begin() + static_cast<std::ptrdiff_t>(before), kept->Calls().end());
  EXPECT_EQ(after, (std::vector<std::string>{"SetActiveObject null", "OnUIDeactivate", "OnInPlaceDeactivate"}));
  EXPECT_FALSE(kept->InPlaceActive());
  // The handle starts as a non-null value, so the null found afterwards must have been written by
  // the failing call.
  HWND window = reinterpret_cast<HWND>(1);
  EXPECT_EQ(kept->GetWindow(&window), E_FAIL) << "a site whose area is gone has no window";
  EXPECT_EQ(window, nullptr);
}

TEST_F(DetailsAreaTest, TheAreaTakesTheControlsExtentOrTheFallbackForOneOutOfBounds) {
  struct Case {
    SIZE extent;
    SIZE area;
  };
  // One bad side is enough to lose both: 0 by 80 gives the complete fallback size, not a height of
  // 80. One pixel over kMaxSide is already out of bounds. The 120 by 80 case also shows that a
  // size survives the conversion to OLE units and back.
  const Case cases[] = {
      {{120, 80}, {120, 80}},
      {{0, 80}, DetailsArea::kFallbackSize},
      {{-5, -5}, DetailsArea::kFallbackSize},
      {{DetailsArea::kMaxSide + 1, 50}, DetailsArea::kFallbackSize},
  };
  for (const Case& c : cases) {
    auto area = Shown(Control(c.extent));
    ASSERT_TRUE(area);
    RECT client{};
    GetClientRect(area->Window(), &client);
    EXPECT_EQ(client.right, c.area.cx) << c.extent.cx;
    EXPECT_EQ(client.bottom, c.area.cy) << c.extent.cy;
  }
}

TEST_F(DetailsAreaTest, KeysForTheAreaGoToTheActiveObjectWhichTakesOnlyWhatItWants) {
  auto area = Shown(Control());
  ASSERT_TRUE(area);
  const HWND panel = GetWindow(area->Window(), GW_CHILD);
  MSG enter{panel, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  MSG tab{panel, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  MSG paint{panel, WM_PAINT, 0, 0, 0, {}};
  MSG elsewhere{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  log_->clear();
  EXPECT_TRUE(area->TranslateKey(enter));
  EXPECT_FALSE(area->TranslateKey(tab));
  EXPECT_FALSE(area->TranslateKey(paint));
  EXPECT_FALSE(area->TranslateKey(elsewhere));
  // Codes 13 and 9 are Enter and Tab. Both were offered to the control, which took Enter and
  // declined Tab. The paint message and the key for a null window are missing from the log, so the
  // area turned those away without asking the control.
  EXPECT_EQ(*log_, (CallLog{"TranslateAccelerator 13", "TranslateAccelerator 9"}));
}

TEST_F(DetailsAreaTest, AnObjectThatIsNoControlIsLetGoWithAReasonAndNoWindow) {
  auto plain = comkit::MakeObject<CPlainObject>();
  ASSERT_TRUE(plain);
  // The count of top-level windows is compared before and after, which would reveal a window left
  // behind by the failed attempt.
  const std::size_t windows = user::TopLevelWindows().size();
  std::string error;
  auto area = DetailsArea::Show(u"X", ComPtr<IUnknown>(static_cast<IPersist*>(plain.Get())), error);
  EXPECT_FALSE(area);
  EXPECT_EQ(error, "the details control is no OLE control (it has no IOleObject)");
  EXPECT_EQ(user::TopLevelWindows().size(), windows);
  // AddRef returns the new count, so 2 means this call's reference and the test's own; one kept by
  // the failed Show would make it 3. The Release below undoes the call.
  EXPECT_EQ(plain->AddRef(), 2u) << "only the test holds it";
  plain->Release();
}

constexpr CLSID kPanelControlClsid = GuidLiteral("{3F6A1C52-9D2B-4E07-8B41-6C0E5A7D9F13}");

// A control on the composite-control base over the tests' two-button panel.
class CPanelControl : public comkit::CompositeControlImpl<CPanelControl> {
 public:
  static constexpr auto Interfaces() {
    return ControlEntries(comkit::InterfaceTable<CPanelControl>().Entry<IOleObject>(IID_IOleObject));
  }
  // The map has no entries, so this control adds no properties of its own.
  static constexpr auto Properties() { return comkit::PropertyMap<CPanelControl>(); }
  CPanelControl() : CompositeControlImpl(kPanelControlClsid, IDD_DETAILS_TEST_PANEL) {}
};

TEST(DetailsAreaBaseControlTest, AControlOnTheBaseIsShownUiActiveTakesTabAndIsReleasedOnClose) {
  auto made = comkit::MakeObject<CPanelControl>();
  ASSERT_TRUE(made);
  IOleObject* object = made.Get();
  object->AddRef();  // the test's own reference, to see the area's go
  std::string error;
  auto area = DetailsArea::Show(u"BASE", ComPtr<IUnknown>(object), error);
  // With this reference gone, the object is held by the test's explicit AddRef and by the area,
  // which makes the count at the end meaningful.
  made = nullptr;
  ASSERT_TRUE(area) << error;
  const std::vector<std::string>& calls = area->Site().Calls();
  // Each call is looked for anywhere in the list, so neither the order nor further calls by the
  // base class matter here, unlike in the test with the logging control.
  for (const char* call : {"CanInPlaceActivate", "OnInPlaceActivate", "GetWindowContext", "OnUIActivate",
                           "SetActiveObject", "ShowObject"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
  // The panel is the area's child, the size of the control's natural extent.
  const HWND panel = GetWindow(area->Window(), GW_CHILD);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(IsWindowVisible(panel));
  SIZEL extent{};
  ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  const SIZE natural = ole::HiMetricToPixel(extent);
  RECT client{};
  GetClientRect(area->Window(), &client);
  EXPECT_EQ(client.right, natural.cx);
  EXPECT_EQ(client.bottom, natural.cy);
  // Tab through the active object moves the focus between the panel's buttons.
  const HWND one = GetDlgItem(panel, IDC_DETAILS_ONE);
  const HWND two = GetDlgItem(panel, IDC_DETAILS_TWO);
  // Tab moves on from the control that has the focus, so the first button must have it before the
  // key is sent.
  SetFocus(one);
  MSG tab{one, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(area->TranslateKey(tab));
  EXPECT_EQ(GetFocus(), two);
  area.reset();
  // The panel is destroyed although the object is still alive through the test's reference, so
  // closing the area removes the window and does not leave that to the control's destructor.
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_EQ(object->Release(), 0u) << "the area let go of every reference it took";
}

TEST(ControlSiteTest, AmbientPropertiesAnswerAsDocumentedAndOthersAreNotFound) {
  // No area is shown in this test, so the ambient answers have to come from the site alone.
  auto site = comkit::MakeObject<CControlSite>(nullptr);
  ASSERT_TRUE(site);
  struct Case {
    DISPID id;
    HRESULT hr;
    VARTYPE type;
    // Holds the expected long or boolean, whichever the type says. VARIANT_TRUE is -1, not 1.
    LONG value;
  };
  const Case cases[] = {
      {-701, S_OK, VT_I4, 0xFFFFFF},          // back colour: the area's white
      {-709, S_OK, VT_BOOL, VARIANT_TRUE},    // user mode
      {-710, S_OK, VT_BOOL, VARIANT_FALSE},   // UI dead
      {-705, S_OK, VT_I4, 0x0409},            // locale
      {-703, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0},  // font: the control's own
      {-704, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0},  // fore colour
      {1, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0},
  };
  for (const Case& c : cases) {
    VARIANT value;
    // Sets the type to VT_EMPTY, which the rows for unknown members expect to find unchanged;
    // without it they would read an uninitialised type.
    VariantInit(&value);
    DISPPARAMS none{};
    EXPECT_EQ(site->Invoke(c.id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), c.hr) << c.id;
    EXPECT_EQ(value.vt, c.type) << c.id;
    // The type says which member of the union is valid, so just that one is compared; an empty
    // result has no value to check.
    if (value.vt == VT_I4) EXPECT_EQ(value.lVal, c.value) << c.id;
    if (value.vt == VT_BOOL) EXPECT_EQ(value.boolVal, c.value) << c.id;
  }
  // A put of an ambient is no member.
  VARIANT ignored;
  VariantInit(&ignored);
  DISPPARAMS none{};
  // The same id answers a get in the table above, so the refusal here is about writing and not
  // about an unknown id.
  EXPECT_EQ(site->Invoke(-709, IID_NULL, 0, DISPATCH_PROPERTYPUT, &none, &ignored, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

}  // namespace
}  // namespace vantrel::sidebar
