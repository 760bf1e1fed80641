// The details control in a container: the panel built from the stored values at activation (the
// labels' texts, the links, the arrow's pixels, the colours), the frame two levels up moved, what
// later puts do, and the interfaces the control answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/quote_site.h"
#include "details/link/link_record.h"
#include "platform/com/guid.h"
#include "platform/com/stream.h"
#include "platform/com/taskmem.h"
#include "platform/comkit/persist.h"
#include "tests/details/tessaly_ctrl_fixture.h"

namespace details_test {
namespace {

// Creates the details control from the built library, puts its properties, activates it in a
// container and reads back what the panel shows: label texts through the dialog items, links
// through a record kept on the label's window, pixels through the view's drawing. Puts only store
// values and activation builds the panel from them, so a test puts first and activates afterwards;
// later puts reach the panel with the next activation. Each test starts with a fresh control from
// the fixture, and two tests make a second one to compare or reload. The tests at the end query
// interfaces, connection points, persistence and property pages.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The player shows the up arrow's see-through grey as the button face it paints beneath.
Legend UpLegend() {
  // GetSysColor is read at each call, so the legend follows the colour scheme in force when the
  // test runs.
  return {{RGB(0, 153, 0), 'a'},     {RGB(0, 102, 0), 'b'}, {RGB(51, 153, 51), 'c'},
          {RGB(204, 255, 204), 'd'}, {GetSysColor(COLOR_BTNFACE), '-'}};
}
const Pixels kUpArrow = {"----------", "----------", "----------", "----db----", "---dacb---",
                         "--daaacb--", "-daaaaacb-", "daaaaaaacb", "---daab---", "---daab---",
                         "---daab---", "---daab---", "---dbbb---", "----------"};
const Legend kDownLegend = {{RGB(170, 0, 0), 'a'}, {RGB(212, 42, 0), 'b'}, {RGB(212, 127, 127), 'c'}, {kWhite, '-'}};
const Pixels kDownArrow = {"----------", "----------", "----------", "----------", "---caaa---",
                           "---cbba---", "---cbba---", "---cbba---", "---cbba---", "cbbbbbbbba",
                           "-cbbbbbba-", "--cbbbba--", "---cbba---", "----ca----"};

// An arrow's mask less the columns the price label covers.
Pixels Uncovered(const Pixels& rows) {
  // Cutting three characters turns "daaaaaaacb" into "aaaaacb", seven columns to match the seven
  // that ArrowPixels reads. A row shorter than three would make substr throw.
  Pixels right;
  for (const std::string& row : rows) right.push_back(row.substr(kCoveredArrowColumns));
  return right;
}

struct Shown {
  int id;
  std::string text;
};

// The link label's URL as its record keeps it.
std::string LinkUrl(HWND panel, int id) {
  // The record stays locked until the function returns, and the URL is copied into the result
  // before that. A label without the record or without a URL gives "(no link)", so a missing link
  // fails the comparison instead of crashing the test.
  const vantrel::details::LockedRecord record(GetPropA(GetDlgItem(panel, id), vantrel::details::kLinkLabelProperty));
  return record && record->url != nullptr ? record->url : "(no link)";
}

TEST_F(TessalyCtrlTest, APanelOfPropertiesNeverSetShowsTheDefaultsBareLinksAndTheUpArrowOnWhite) {
  const HWND panel = Activate();
  ASSERT_NE(panel, nullptr);
  // The missing symbol leaves the link texts ending in a space and the URLs in an equals sign, and
  // the range texts still hold their placeholders because no bound was put.
  const Shown expected[] = {{IDC_CURPRICE, "N.A."},
                            {IDC_PRICECHG, "N.A.(N.A)"},
                            {IDC_VOLUME, "N.A."},
                            {IDC_OPENPRICE, "N.A."},
                            {IDC_BIDPRICE, "N.A."},
                            {IDC_ASKPRICE, "N.A."},
                            {IDC_DAYRANGE, "{LOW} - {HIGH}"},
                            {IDC_WK52RANGE, "{LOW} - {HIGH}"},
                            {IDC_CHART_LINK, "Chart Builder for "},
                            {IDC_NEWS_LINK, "Recent news for "}};
  for (const Shown& label : expected) EXPECT_EQ(LabelText(label.id), label.text) << "label " << label.id;
  const std::string base = vantrel::QuoteSiteBaseUrl();
  EXPECT_EQ(LinkUrl(panel, IDC_CHART_LINK), base + "/apps/cbuilder?ticker1=");
  EXPECT_EQ(LinkUrl(panel, IDC_NEWS_LINK), base + "/apps/news?pid=conews&tkr=");
  EXPECT_EQ(ArrowPixels(UpLegend()), Uncovered(kUpArrow));

  // White wherever no label draws: the panel's own corner, and the bottom under the links.
  RECT client{};
  // The pixels lie row after row, so index y * width + x is the pixel at x, y. The checks take the
  // bottom right corner, then x = 2 in the second row from the bottom, then the top row's second
  // pixel from the right.
  const std::vector<COLORREF> pixels = PanelPixels(client);
  ASSERT_GT(client.right, 0);
  EXPECT_EQ(pixels.back(), kWhite);
  EXPECT_EQ(pixels[static_cast<std::size_t>((client.bottom - 2) * client.right + 2)], kWhite);
  EXPECT_EQ(pixels[static_cast<std::size_t>(client.right - 2)], kWhite);
}

TEST_F(TessalyCtrlTest, RangeBoundsFillTheirPlaceholdersOnceAndAnUnsetBoundStaysVisible) {
  PutText(&ITessalyCtrl::put_lowprice, u"10.5");
  PutText(&ITessalyCtrl::put_highprice, u"12");
  // The first low price has already replaced {LOW}, so this second one finds no placeholder and
  // 10.5 stays in the range text.
  PutText(&ITessalyCtrl::put_lowprice, u"9");
  PutText(&ITessalyCtrl::put_wk52low, u"8.25");
  Activate();
  EXPECT_EQ(LabelText(IDC_DAYRANGE), "10.5 - 12");
  EXPECT_EQ(LabelText(IDC_WK52RANGE), "8.25 - {HIGH}");
}

// The flag and what it must mean are kept apart because 1 is neither VARIANT_TRUE, which is -1,
// nor VARIANT_FALSE, and still has to count as an index.
struct IndexCase {
  VARIANT_BOOL flag;
  bool index;
};

class TessalyIndexRule : public TessalyCtrlTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(TessalyIndexRule, AnIndexHidesVolumeBidAskAndTheYearsRangeButShowsOpenAndTheDaysRange) {
  // Everything is put, so an N.A. below comes from the index rule and not from a value left out.
  PutText(&ITessalyCtrl::put_volume, u"1,234,567");
  PutText(&ITessalyCtrl::put_bidprice, u"10.10");
  PutText(&ITessalyCtrl::put_askprice, u"10.20");
  PutText(&ITessalyCtrl::put_openprice, u"10.00");
  PutText(&ITessalyCtrl::put_lowprice, u"9.50");
  PutText(&ITessalyCtrl::put_highprice, u"10.50");
  PutText(&ITessalyCtrl::put_wk52low, u"8.00");
  PutText(&ITessalyCtrl::put_wk52high, u"20.00");
  ASSERT_EQ(control_->put_bIsIndex(GetParam().flag), S_OK);
  Activate();
  const bool index = GetParam().index;
  EXPECT_EQ(LabelText(IDC_VOLUME), index ? "N.A." : "1,234,567");
  EXPECT_EQ(LabelText(IDC_BIDPRICE), index ? "N.A." : "10.10");
  EXPECT_EQ(LabelText(IDC_ASKPRICE), index ? "N.A." : "10.20");
  EXPECT_EQ(LabelText(IDC_WK52RANGE), index ? "N.A." : "8.00 - 20.00");
  EXPECT_EQ(LabelText(IDC_OPENPRICE), "10.00");
  EXPECT_EQ(LabelText(IDC_DAYRANGE), "9.50 - 10.50");
}

INSTANTIATE_TEST_SUITE_P(Flags, TessalyIndexRule,
                         ::testing::Values(IndexCase{VARIANT_FALSE, false}, IndexCase{VARIANT_TRUE, true},
                                           IndexCase{1, true}));

// The put member separates a property left alone from one set to zero: the first shows the up
// arrow, the second the down arrow. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct ArrowCase {
  const char* name;
  bool put;
  VARIANT_BOOL flag;
  bool up;
};

class TessalyArrow : public TessalyCtrlTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(TessalyArrow, TheArrowLabelShowsTheArrowOfTheDirectionAndTheChangeItsColour) {
  const ArrowCase& c = GetParam();
  if (c.put) ASSERT_EQ(control_->put_bpriceup(c.flag), S_OK);
  Activate();
  // The two arrows need different legends, because the surround is the button face behind the up
  // arrow and white around the down one.
  if (c.up) {
    EXPECT_EQ(ArrowPixels(UpLegend()), Uncovered(kUpArrow));
  } else {
    EXPECT_EQ(ArrowPixels(kDownLegend), Uncovered(kDownArrow));
  }
  const COLORREF shown = c.up ? RGB(0, 128, 0) : RGB(200, 0, 0);
  const COLORREF other = c.up ? RGB(200, 0, 0) : RGB(0, 128, 0);
  EXPECT_TRUE(LabelHolds(IDC_PRICECHG, shown));
  EXPECT_FALSE(LabelHolds(IDC_PRICECHG, other));
  // The price beside it keeps the default black.
  EXPECT_TRUE(LabelHolds(IDC_CURPRICE, RGB(0, 0, 0)));
  EXPECT_FALSE(LabelHolds(IDC_CURPRICE, shown));
}

INSTANTIATE_TEST_SUITE_P(Flags, TessalyArrow,
                         ::testing::Values(ArrowCase{"NeverPut", false, 0, true}, ArrowCase{"Zero", true, 0, false},
                                           ArrowCase{"VariantTrue", true, VARIANT_TRUE, true},
                                           ArrowCase{"One", true, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TessalyCtrlTest, TheLinksCarryTheSymbolInTheirTextsAndOnTheQuoteSitesPages) {
  PutText(&ITessalyCtrl::put_symbol, u"IBM:US");
  const HWND panel = Activate();
  EXPECT_EQ(LabelText(IDC_CHART_LINK), "Chart Builder for IBM:US");
  EXPECT_EQ(LabelText(IDC_NEWS_LINK), "Recent news for IBM:US");
  const std::string base = vantrel::QuoteSiteBaseUrl();
  EXPECT_EQ(LinkUrl(panel, IDC_CHART_LINK), base + "/apps/cbuilder?ticker1=IBM:US");
  EXPECT_EQ(LinkUrl(panel, IDC_NEWS_LINK), base + "/apps/news?pid=conews&tkr=IBM:US");
}

TEST_F(TessalyCtrlTest, AYearReturnChangesNothingOnThePanel) {
  Activate();
  RECT client{};
  // Taken from a control that never got a year return. The second control below differs only in
  // that put, so equal pixels show that the value isn't drawn.
  const std::vector<COLORREF> before = PanelPixels(client);
  ReleaseControl();
  MakeControl();
  PutText(&ITessalyCtrl::put_yearreturn, u"+12.5%");
  Activate();
  EXPECT_EQ(PanelPixels(client), before);
}

TEST_F(TessalyCtrlTest, PutsAfterThePanelIsShownChangeNothingOnItButTheSymbolsGetAnswersAtOnce) {
  PutText(&ITessalyCtrl::put_symbol, u"IBM:US");
  PutText(&ITessalyCtrl::put_curprice, u"101.25");
  const HWND panel = Activate();
  RECT client{};
  // The panel's image before the later puts. Comparing it covers the arrow and the colours as well
  // as the texts, which is how the direction and index flags put below are checked.
  const std::vector<COLORREF> before = PanelPixels(client);

  PutText(&ITessalyCtrl::put_symbol, u"KORB:LN");
  PutText(&ITessalyCtrl::put_curprice, u"99.00");
  PutText(&ITessalyCtrl::put_lowprice, u"1");
  ASSERT_EQ(control_->put_bpriceup(VARIANT_FALSE), S_OK);
  ASSERT_EQ(control_->put_bIsIndex(VARIANT_TRUE), S_OK);
  // Forces a whole repaint first, so that a label waiting to redraw itself with a new value would
  // show up in the comparison.
  InvalidateRect(panel, nullptr, TRUE);
  UpdateWindow(panel);
  EXPECT_EQ(PanelPixels(client), before);
  EXPECT_EQ(LabelText(IDC_CURPRICE), "101.25");
  EXPECT_EQ(LabelText(IDC_CHART_LINK), "Chart Builder for IBM:US");

  vantrel::UniqueBstr symbol;
  ASSERT_EQ(control_->get_symbol(symbol.put()), S_OK);
  EXPECT_EQ(vantrel::BstrView(symbol.get()), u"KORB:LN");
}

TEST_F(TessalyCtrlTest, ALaterActivationBuildsThePanelAgainFromTheCurrentValues) {
  PutText(&ITessalyCtrl::put_curprice, u"101.25");
  Activate();
  ComPtr<IOleInPlaceObject> inPlace;
  ASSERT_EQ(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.put_void()), S_OK);
  // Ends the first activation, so that the next one has to build the panel anew. Activate also
  // renews panel_, the handle through which LabelText and ArrowPixels find the labels.
  ASSERT_EQ(inPlace->InPlaceDeactivate(), S_OK);
  PutText(&ITessalyCtrl::put_curprice, u"99.00");
  ASSERT_EQ(control_->put_bpriceup(VARIANT_FALSE), S_OK);
  Activate();
  EXPECT_EQ(LabelText(IDC_CURPRICE), "99.00");
  EXPECT_EQ(ArrowPixels(kDownLegend), Uncovered(kDownArrow));
}

TEST_F(TessalyCtrlTest, TheFrameTwoLevelsUpMovesAHundredPixelsLeftKeepingItsTopAndSize) {
  Activate();
  // The panel is a child of the site window and that one of the frame, so two levels up from the
  // panel is the frame. Its left edge goes from 300 to 200, while the top stays at 40 and the size
  // at 500 x 400.
  RECT moved{};
  GetWindowRect(frame_, &moved);
  EXPECT_EQ(moved.left, kFrameRect.left - 100);
  EXPECT_EQ(moved.top, kFrameRect.top);
  EXPECT_EQ(moved.right - moved.left, kFrameRect.right - kFrameRect.left);
  EXPECT_EQ(moved.bottom - moved.top, kFrameRect.bottom - kFrameRect.top);
}

TEST_F(TessalyCtrlTest, WithoutAWindowTwoLevelsUpNothingMovesAndThePanelIsStillBuilt) {
  PutText(&ITessalyCtrl::put_curprice, u"101.25");
  // With the frame itself as the site's window, the panel's parent is top-level and has nothing
  // above it to move; the left edge stays at 300.
  ASSERT_NE(Activate(frame_), nullptr);
  RECT frame{};
  GetWindowRect(frame_, &frame);
  EXPECT_EQ(frame.left, kFrameRect.left);
  EXPECT_EQ(LabelText(IDC_CURPRICE), "101.25");
  EXPECT_EQ(ArrowPixels(UpLegend()), Uncovered(kUpArrow));
}

TEST_F(TessalyCtrlTest, TheNaturalExtentIsThePanelTemplatesSize) {
  // MapDialogRect works from the dialog's font, so the panel has to exist before 186 x 95 dialog
  // units can be turned into the expected pixels.
  const HWND panel = Activate();
  SIZEL extent{};
  ASSERT_EQ(object_->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  RECT dialogUnits{0, 0, 186, 95};
  MapDialogRect(panel, &dialogUnits);
  const SIZE pixels = vantrel::ole::HiMetricToPixel(extent);
  EXPECT_EQ(pixels.cx, dialogUnits.right);
  EXPECT_EQ(pixels.cy, dialogUnits.bottom);
}

TEST_F(TessalyCtrlTest, SlotAndLateBoundPutsOfTheSymbolAndTheIndexFlagAreTheSame) {
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(control_->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"symbol")};
  DISPID id = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 1);
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(u"NVC500:IND");
  // A property put passes its value as an argument named DISPID_PROPERTYPUT, not as a positional
  // one. The params structure points at value and named, so changing value in place is enough for
  // the second call.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  ASSERT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
  // Frees the string before the variant is reused; writing the new type first would lose the BSTR.
  VariantClear(&value);
  value.vt = VT_BOOL;
  // A true value other than VARIANT_TRUE again. The flag isn't read back: the bid price put below
  // and shown as N.A. proves that it arrived.
  value.boolVal = 1;
  ASSERT_EQ(dispatch->Invoke(14, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
  vantrel::UniqueBstr symbol;
  ASSERT_EQ(control_->get_symbol(symbol.put()), S_OK);
  EXPECT_EQ(vantrel::BstrView(symbol.get()), u"NVC500:IND");
  PutText(&ITessalyCtrl::put_bidprice, u"5");
  Activate();
  EXPECT_EQ(LabelText(IDC_BIDPRICE), "N.A.");
}

struct Answer {
  const char* name;
  IID iid;
  bool answered;
};

TEST_F(TessalyCtrlTest, AnswersQueryInterfaceForItsControlInterfacesAndForNoOthers) {
  // IPersistStream is refused although IPersistStreamInit is answered, and IClassFactory belongs
  // to the class object that made the control, not to the control itself.
  const Answer answers[] = {
      {"IUnknown", IID_IUnknown, true},
      {"IProvideClassInfo2", IID_IProvideClassInfo2, true},
      {"IProvideClassInfo", IID_IProvideClassInfo, true},
      {"ITessalyCtrl", IID_ITessalyCtrl, true},
      {"IDispatch", IID_IDispatch, true},
      {"IPersistStreamInit", IID_IPersistStreamInit, true},
      {"IPersist", IID_IPersist, true},
      {"IOleControl", IID_IOleControl, true},
      {"IOleObject", IID_IOleObject, true},
      {"IOleInPlaceActiveObject", IID_IOleInPlaceActiveObject, true},
      {"IOleWindow", IID_IOleWindow, true},
      {"IViewObjectEx", IID_IViewObjectEx, true},
      {"IViewObject2", IID_IViewObject2, true},
      {"IViewObject", IID_IViewObject, true},
      {"IOleInPlaceObjectWindowless", IID_IOleInPlaceObjectWindowless, true},
      {"IOleInPlaceObject", IID_IOleInPlaceObject, true},
      {"IPersistStorage", IID_IPersistStorage, true},
      {"ISpecifyPropertyPages", IID_ISpecifyPropertyPages, true},
      {"IQuickActivate", IID_IQuickActivate, true},
      {"IDataObject", IID_IDataObject, true},
      {"IConnectionPointContainer", IID_IConnectionPointContainer, true},
      {"ISupportErrorInfo", IID_ISupportErrorInfo, true},
      {"IPersistStream", vantrel::GuidLiteral("{00000109-0000-0000-C000-000000000046}"), false},
      {"IPersistPropertyBag", vantrel::GuidLiteral("{37D84F60-42CB-11CE-8135-00AA004BB851}"), false},
      {"IOleCache", vantrel::GuidLiteral("{0000011E-0000-0000-C000-000000000046}"), false},
      {"IRunnableObject", vantrel::GuidLiteral("{00000126-0000-0000-C000-000000000046}"), false},
      {"IMarshal", vantrel::GuidLiteral("{00000003-0000-0000-C000-000000000046}"), false},
      {"IObjectSafety", vantrel::GuidLiteral("{CB5BDC81-93C1-11CF-8F20-00805F2CD064}"), false},
      {"IPointerInactive", vantrel::GuidLiteral("{55980BA0-35AA-11CF-B671-00AA004CD6D8}"), false},
      {"IClassFactory", IID_IClassFactory, false},
      {"IOleInPlaceSite", IID_IOleInPlaceSite, false},
      {"IPropertyNotifySink", IID_IPropertyNotifySink, false},
      {"IConnectionPoint", IID_IConnectionPoint, false},
      {"_ITessalyCtrlEvents", DIID__ITessalyCtrlEvents, false},
  };
  // COM's identity rule: asking any interface of one object for IUnknown must give the same
  // pointer. Comparing it for each answer shows that no interface comes from a separate object
  // with an identity of its own.
  ComPtr<IUnknown> identity;
  ASSERT_EQ(control_->QueryInterface(IID_IUnknown, identity.put_void()), S_OK);
  for (const Answer& a : answers) {
    // Starts null in each round, so the null check below also covers the refusals, which must
    // leave no pointer behind.
    ComPtr<IUnknown> answer;
    const HRESULT hr = control_->QueryInterface(a.iid, answer.put_void());
    EXPECT_EQ(hr, a.answered ? S_OK : E_NOINTERFACE) << a.name;
    EXPECT_EQ(answer != nullptr, a.answered) << a.name;
    if (!answer) continue;
    ComPtr<IUnknown> back;
    ASSERT_EQ(answer->QueryInterface(IID_IUnknown, back.put_void()), S_OK) << a.name;
    EXPECT_EQ(back.Get(), identity.Get()) << a.name << " leads back to the one identity";
  }
}

TEST_F(TessalyCtrlTest, ClassInfoNamesTheCoclassAndItsEventsAndTheConnectionPointsAreTheTwo) {
  ComPtr<IProvideClassInfo2> info;
  ASSERT_EQ(control_->QueryInterface(IID_IProvideClassInfo2, info.put_void()), S_OK);
  GUID source{};
  ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_TRUE(IsEqualGUID(source, DIID__ITessalyCtrlEvents));
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(control_->QueryInterface(IID_IConnectionPointContainer, container.put_void()), S_OK);
  for (const IID& iid : {DIID__ITessalyCtrlEvents, IID_IPropertyNotifySink}) {
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(iid, point.put()), S_OK);
  }
  ComPtr<IConnectionPoint> none;
  EXPECT_EQ(container->FindConnectionPoint(IID_IAdviseSink, none.put()), CONNECT_E_NOCONNECTION);
}

TEST_F(TessalyCtrlTest, AStreamKeepsTheExtentAndTheStockPropertiesButNotTheQuote) {
  SIZEL extent{5000, 2500};
  ASSERT_EQ(object_->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
  ASSERT_EQ(control_->put_BackColor(RGB(1, 2, 3)), S_OK);
  PutText(&ITessalyCtrl::put_Caption, u"caption");
  PutText(&ITessalyCtrl::put_curprice, u"101.25");
  ComPtr<IPersistStreamInit> saving;
  ASSERT_EQ(control_->QueryInterface(IID_IPersistStreamInit, saving.put_void()), S_OK);
  EXPECT_EQ(saving->IsDirty(), S_OK) << "a stock put marks the control dirty";
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
  ASSERT_EQ(saving->Save(stream.Get(), TRUE), S_OK);
  EXPECT_EQ(saving->IsDirty(), S_FALSE);
  // Lets go of the first control before MakeControl replaces it; from here only the stream carries
  // anything over.
  saving = nullptr;

  MakeControl();
  ComPtr<IPersistStreamInit> loading;
  ASSERT_EQ(control_->QueryInterface(IID_IPersistStreamInit, loading.put_void()), S_OK);
  // Save leaves the stream's position behind what it wrote, so Load needs it moved back to the
  // start.
  const LARGE_INTEGER start{};
  ASSERT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(loading->Load(stream.Get()), S_OK);
  EXPECT_EQ(loading->IsDirty(), S_FALSE);
  SIZEL loaded{};
  ASSERT_EQ(object_->GetExtent(DVASPECT_CONTENT, &loaded), S_OK);
  EXPECT_EQ(loaded.cx, extent.cx);
  EXPECT_EQ(loaded.cy, extent.cy);
  OLE_COLOR colour = 0;
  ASSERT_EQ(control_->get_BackColor(&colour), S_OK);
  EXPECT_EQ(colour, RGB(1, 2, 3));
  vantrel::UniqueBstr caption;
  ASSERT_EQ(control_->get_Caption(caption.put()), S_OK);
  EXPECT_EQ(vantrel::BstrView(caption.get()), u"caption");
  Activate();
  EXPECT_EQ(LabelText(IDC_CURPRICE), "N.A.");
}

TEST_F(TessalyCtrlTest, ThePropertyPagesAreTheStockColourFontAndPicturePages) {
  ComPtr<ISpecifyPropertyPages> pages;
  ASSERT_EQ(control_->QueryInterface(IID_ISpecifyPropertyPages, pages.put_void()), S_OK);
  CAUUID named{};
  ASSERT_EQ(pages->GetPages(&named), S_OK);
  std::vector<std::string> clsids;
  // The strings are made before CoTaskMemFree, since GetPages hands the array to the caller to
  // free and the ids are gone afterwards. The list is compared in order, so exchanging two pages
  // fails the test as well.
  for (ULONG i = 0; i < named.cElems; ++i) clsids.push_back(vantrel::WideToUtf8(vantrel::GuidToWide(named.pElems[i])));
  CoTaskMemFree(named.pElems);
  EXPECT_EQ(clsids, (std::vector<std::string>{"{7EBDAAE1-8120-11CF-899F-00AA00688B10}",
                                              "{7EBDAAE0-8120-11CF-899F-00AA00688B10}",
                                              "{7EBDAAE2-8120-11CF-899F-00AA00688B10}"}));
}

}  // namespace
}  // namespace details_test
