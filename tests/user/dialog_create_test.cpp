// Dialogs from templates: placement in dialog units, order, fonts, WM_INITDIALOG and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/objects.h"
#include "platform/res/dialog_template.h"
#include "platform/res/resources.h"
#include "platform/user/dialog/dialog_units.h"
#include "tests/user/dialog_test_support.h"

namespace vantrel::user::test {
namespace {

// The base units the dialog manager should find, measured here with the font the template names.
SIZE ExpectedBaseUnits(HFONT font) {
  // The font is selected before anything is measured, since both calls below report on whichever
  // font the DC holds. The selection is declared after the DC and so is destroyed first.
  const UniqueDc dc(CreateCompatibleDC(nullptr));
  const ObjectSelection selection(dc.get(), font);
  TEXTMETRICW metrics{};
  SIZE extent{};
  EXPECT_TRUE(GetTextMetricsW(dc.get(), &metrics));
  // The string is the 52 letters of both cases, so extent.cx / 52 is the average letter width. It
  // is divided as a double and rounded to nearest: 286 pixels give 5.5, hence 6, where integer
  // division would give 5. The height is the font's full cell height, taken as it is.
  EXPECT_TRUE(GetTextExtentPoint32W(dc.get(), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &extent));
  return SIZE{static_cast<LONG>(std::lround(extent.cx / 52.0)), metrics.tmHeight};
}

// Makes the font at 96 dots per inch: 8 points give 8 * 96 / 72 = 10.67, rounded to 11. The minus
// sign asks for that character height instead of a cell height, which would choose a smaller font.
// The zeroed LOGFONTW supplies the terminator after the copied face name.
UniqueGdi<HFONT> Arial(int points) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(points, 96, 72);
  lf.lfWeight = FW_NORMAL;
  std::u16string face = u"Arial";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return UniqueGdi<HFONT>(CreateFontIndirectW(&lf));
}

using Edges = std::array<LONG, 4>;
// RECT has no equality operator; an array of its sides can be compared by EXPECT_EQ and printed
// when it fails.
Edges EdgesOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// GetWindowRect answers in screen coordinates. Mapping from the null window (the screen) to the
// parent turns them into the parent's client coordinates, the ones a template's positions are
// relative to. The RECT is passed as its two corner points, hence the count of 2.
Edges RectInParent(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<LPPOINT>(&r), 2);
  return EdgesOf(r);
}

class DialogCreateTest : public DialogTest {};

TEST_F(DialogCreateTest, ChildDialogAndControlsArePlacedInTheTemplateFontsDialogUnits) {
  const Window host(TopLevel({0, 0, 600, 500}));
  TemplateBuilder tmpl(WS_CHILD | WS_VISIBLE | DS_CONTROL | WS_CAPTION, 7, 5, 210, 150);
  tmpl.Font(8, u"Arial");
  // Odd positions and sizes, down to a single unit, make the conversion round. With base units of
  // 6 by 13, an x of 7 is 10.5 pixels and becomes 11, and a height of 1 is 1.625 and becomes 2.
  const struct {
    SHORT x, y, cx, cy;
  } items[] = {{7, 7, 50, 14}, {61, 9, 143, 12}, {0, 0, 1, 1}, {203, 141, 7, 9}};
  DWORD id = 100;
  for (const auto& it : items) tmpl.Item({.x = it.x, .y = it.y, .cx = it.cx, .cy = it.cy, .id = id++});
  const HWND dialog = Create(tmpl, host);
  ASSERT_NE(dialog, nullptr);

  const auto font = Arial(8);
  const SIZE base = ExpectedBaseUnits(font.get());
  ASSERT_GT(base.cx, 0);
  ASSERT_GT(base.cy, 0);
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height. Position and size are rounded separately and then added, which can differ from
  // rounding the far edge. At base width 6 the second item has left 92 and width 215, so right is
  // 307, while its edge 61 + 143 = 204 alone converts to 306.
  auto px = [&](int x, int y, int cx, int cy) {
    const int left = MulDiv(x, base.cx, 4), top = MulDiv(y, base.cy, 8);
    return Edges{left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8)};
  };
  // The template's size is that of the client area. It equals the window rectangle here because
  // the dialog ends up without a frame, although the template asks for WS_CAPTION.
  EXPECT_EQ(RectInParent(dialog), px(7, 5, 210, 150));
  id = 100;
  for (const auto& it : items) {
    SCOPED_TRACE(id);
    EXPECT_EQ(RectInParent(GetDlgItem(dialog, static_cast<int>(id++))), px(it.x, it.y, it.cx, it.cy));
  }
  // MapDialogRect converts each of the four sides by itself, so the right and bottom are given as
  // edges: 7 + 210 = 217 and 5 + 150 = 155.
  RECT mapped{7, 5, 217, 155};
  ASSERT_TRUE(MapDialogRect(dialog, &mapped));
  EXPECT_EQ(EdgesOf(mapped), (Edges{MulDiv(7, base.cx, 4), MulDiv(5, base.cy, 8), MulDiv(217, base.cx, 4),
                          MulDiv(155, base.cy, 8)}));

  // A control dialog sits in its parent as a control would: no caption, and walked into by tabs.
  EXPECT_EQ(GetWindowLongW(dialog, GWL_STYLE) & WS_CAPTION, 0);
  EXPECT_NE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
  EXPECT_EQ(GetParent(dialog), host.get());
}

TEST_F(DialogCreateTest, WithoutSetFontTheSystemFontsBaseUnitsApply) {
  TemplateBuilder tmpl(WS_POPUP, 0, 0, 100, 40);
  tmpl.Item({.x = 10, .y = 8, .cx = 40, .cy = 16, .id = 1});
  const Window dialog(Create(tmpl));
  ASSERT_NE(dialog.get(), nullptr);
  const SIZE base = ExpectedBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  // The base units come packed in one value, with the width in the low word and the height in the
  // high word.
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(base.cx, base.cy));
  // The far edges are 10 + 40 = 50 and 8 + 16 = 24. Converting them directly gives the same result
  // as position plus size, because 40 / 4 and 16 / 8 are whole and add no rounding of their own.
  EXPECT_EQ(RectInParent(GetDlgItem(dialog, 1)),
            (Edges{MulDiv(10, base.cx, 4), MulDiv(8, base.cy, 8), MulDiv(50, base.cx, 4), MulDiv(24, base.cy, 8)}));
  // Without DS_SETFONT nobody is sent a font.
  EXPECT_TRUE(Only({WM_SETFONT}).empty());
  // A null font from WM_GETFONT means that the window draws with the system font.
  EXPECT_EQ(SendMessageW(dialog, WM_GETFONT, 0, 0), 0);
}

// Checks that the size computed from a parsed template agrees with the window really created from
// it, once with a named font and once without. The templates have no border or caption, so the
// window rectangle is the bare converted size.
TEST_F(DialogCreateTest, ATemplatesPixelSizeIsTheSizeOfTheDialogMadeFromIt) {
  const Window host(TopLevel({0, 0, 600, 500}));
  TemplateBuilder withFont(WS_CHILD, 0, 0, 123, 57);
  withFont.Font(10, u"Arial");
  TemplateBuilder systemFont(WS_CHILD, 0, 0, 123, 57);
  for (TemplateBuilder* tmpl : {&withFont, &systemFont}) {
    const std::vector<std::uint32_t> bytes = tmpl->Bytes();
    // Bytes() returns 32-bit words, while the parser takes a length in bytes, hence the
    // multiplication.
    const auto parsed = res::ParseDialogTemplate(bytes.data(), bytes.size() * sizeof(std::uint32_t));
    ASSERT_TRUE(parsed);
    const Window dialog(Create(*tmpl, host));
    ASSERT_NE(dialog.get(), nullptr);
    RECT made{};
    GetWindowRect(dialog, &made);
    const SIZE size = dialog::TemplatePixelSize(*parsed);
    EXPECT_EQ(size.cx, made.right - made.left);
    EXPECT_EQ(size.cy, made.bottom - made.top);
  }
  // If both fonts had the same base width, the loop could pass with one font used for both
  // templates, at least for the widths.
  EXPECT_NE(ExpectedBaseUnits(Arial(10).get()).cx, LOWORD(GetDialogBaseUnits())) << "the two fonts differ";
}

TEST_F(DialogCreateTest, TemplateOrderIsZOrderAndTabOrderAndEveryControlGetsTheFont) {
  TemplateBuilder tmpl(WS_POPUP, 0, 0, 100, 100);
  tmpl.Font(8, u"Arial");
  // The ids are deliberately out of numerical order, so that sorting by id anywhere would show up
  // in the lists below.
  for (DWORD id : {30u, 10u, 20u, 40u}) tmpl.Item({.style = WS_VISIBLE | WS_TABSTOP, .id = id});
  const Window dialog(Create(tmpl));
  ASSERT_NE(dialog.get(), nullptr);

  std::vector<int> zOrder;
  // GW_CHILD starts at the top of the Z order and GW_HWNDNEXT goes down it, so the template's
  // first item must be the topmost.
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) zOrder.push_back(GetDlgCtrlID(c));
  EXPECT_EQ(zOrder, (std::vector<int>{30, 10, 20, 40}));
  std::vector<int> tabOrder;
  HWND at = nullptr;
  // Starting from null yields the first tab stop, and each answer is the start of the next search.
  // Four controls and five steps show that the order wraps from 40 back to 30.
  for (int i = 0; i < 5; ++i) tabOrder.push_back(GetDlgCtrlID(at = GetNextDlgTabItem(dialog, at, FALSE)));
  EXPECT_EQ(tabOrder, (std::vector<int>{30, 10, 20, 40, 30}));

  const auto font = static_cast<WPARAM>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(font, 0u);
  std::vector<HWND> gotFont;
  for (const Received& r : Only({WM_SETFONT})) {
    EXPECT_EQ(r.wParam, font);
    gotFont.push_back(r.hwnd);
  }
  std::vector<HWND> controls;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) controls.push_back(c);
  // Comparing whole lists shows that each control got WM_SETFONT exactly once and in template
  // order, not merely that some did.
  EXPECT_EQ(gotFont, controls);
  // The dialog procedure saw its font before WM_INITDIALOG.
  ASSERT_GE(DialogLog().size(), 2u);
  auto setFont = std::find_if(DialogLog().begin(), DialogLog().end(), [](auto& r) { return r.message == WM_SETFONT; });
  auto init = std::find_if(DialogLog().begin(), DialogLog().end(), [](auto& r) { return r.message == WM_INITDIALOG; });
  // Both searches must have succeeded before their positions are compared: a missing WM_INITDIALOG
  // would leave init at end(), behind any found entry, and the order check would pass.
  ASSERT_NE(setFont, DialogLog().end());
  ASSERT_NE(init, DialogLog().end());
  EXPECT_LT(setFont, init);
}

TEST_F(DialogCreateTest, ItemsKeepTheirIdsStylesTitlesAndCreationData) {
  std::vector<BYTE> seen;
  // The handler has to be in place before Create, because the controls receive WM_CREATE while the
  // dialog is being made.
  CurrentHandler() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_CREATE) {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (cs->lpCreateParams != nullptr) {
        const auto* data = static_cast<const BYTE*>(cs->lpCreateParams);
        // Creation data begins with a little-endian word that counts the whole block, itself
        // included. The three bytes given below therefore arrive with a size of 5, as 5, 0, 0xAA,
        // 0xBB, 0xCC.
        const WORD size = static_cast<WORD>(data[0] | (data[1] << 8));
        seen.assign(data, data + size);
      }
    }
    return std::nullopt;
  };
  TemplateBuilder tmpl(WS_POPUP, 0, 0, 100, 100);
  tmpl.Item({.style = WS_VISIBLE | WS_GROUP, .id = 5, .title = u"Name:"})
      .Item({.style = WS_VISIBLE, .exStyle = WS_EX_CLIENTEDGE, .id = 0x1234, .titleOrdinal = 107,
             .creationData = {0xAA, 0xBB, 0xCC}});
  const Window dialog(Create(tmpl));
  ASSERT_NE(dialog.get(), nullptr);

  const HWND label = GetDlgItem(dialog, 5);
  const HWND icon = GetDlgItem(dialog, 0x1234);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(GetDlgCtrlID(icon), 0x1234);
  // The whole style is compared, not single bits: WS_CHILD is added to what the template gave, and
  // nothing else may be.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(label, GWL_STYLE)), WS_CHILD | WS_VISIBLE | WS_GROUP);
  EXPECT_NE(GetWindowLongW(icon, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  WCHAR text[16]{};
  EXPECT_EQ(GetDlgItemTextW(dialog, 5, text, 16), 5u);
  EXPECT_EQ(std::u16string(text), u"Name:");
  // An ordinal title stays readable as one: 0xFFFF then the id.
  ASSERT_EQ(GetWindowTextW(icon, text, 16), 2);
  EXPECT_EQ(text[0], 0xFFFF);
  EXPECT_EQ(text[1], 107);
  EXPECT_EQ(seen, (std::vector<BYTE>{5, 0, 0xAA, 0xBB, 0xCC}));
}

// One answer of the dialog procedure to WM_INITDIALOG, and whether the focus should then move into
// the dialog.
struct FocusCase {
  const char* name;
  INT_PTR answer;
  bool focusMoves;
};

class DialogInitFocusTest : public DialogTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(DialogInitFocusTest, InitDialogTrueFocusesTheFirstReachableTabStopFalseLeavesTheFocus) {
  const Window top(TopLevel({0, 0, 300, 300}));
  // The focus starts on a known window outside the dialog, so that leaving it alone can be told
  // from moving it.
  SetFocus(top);
  HWND wParamSeen = nullptr;
  LPARAM lParamSeen = 0;
  CurrentDialogHandler() = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<INT_PTR> {
    if (message != WM_INITDIALOG) return std::nullopt;
    wParamSeen = reinterpret_cast<HWND>(wParam);
    lParamSeen = lParam;
    return GetParam().answer;
  };
  TemplateBuilder tmpl(WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 100, 100);
  // Items 1 to 3 each lack one thing a tab stop needs, so item 4 is the first that can take the
  // focus. Item 5 qualifies as well and shows that the first one wins.
  tmpl.Item({.style = WS_VISIBLE | WS_TABSTOP | WS_DISABLED, .id = 1})
      .Item({.style = WS_TABSTOP, .id = 2})  // hidden
      .Item({.style = WS_VISIBLE, .id = 3})  // no tab stop
      .Item({.style = WS_VISIBLE | WS_TABSTOP, .id = 4})
      .Item({.style = WS_VISIBLE | WS_TABSTOP, .id = 5});
  const HWND dialog = Create(tmpl, top, 0x5EED);
  ASSERT_NE(dialog, nullptr);
  // The procedure is told the candidate control in wParam whichever way it answers; the answer
  // decides only whether the focus goes there. The last argument of Create arrives as lParam.
  EXPECT_EQ(wParamSeen, GetDlgItem(dialog, 4));
  EXPECT_EQ(lParamSeen, 0x5EED);
  EXPECT_EQ(GetFocus(), GetParam().focusMoves ? GetDlgItem(dialog, 4) : top.get());
}

INSTANTIATE_TEST_SUITE_P(Answers, DialogInitFocusTest,
                         ::testing::Values(FocusCase{"True", TRUE, true}, FocusCase{"False", FALSE, false}),
                         CaseName);

// Answering -1 to WM_CREATE makes CreateWindowExW destroy the new window and return null, so the
// class exists but no window of it can be made.
LRESULT CALLBACK RefusingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return -1;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The class of the control that fails, and whether the template carries DS_NOFAILCREATE. The two
// class names fail at different points: one at the class lookup, the other during WM_CREATE.
struct FailCase {
  const char* name;
  const char16_t* cls;
  bool noFailCreate;
};

class DialogFailTest : public DialogTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(DialogFailTest, AControlThatCannotBeMadeFailsTheDialogUnlessNoFailCreate) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RefusingProc;
  wc.lpszClassName = u"DialogTestRefusing";
  RegisterClassExW(&wc);
  const Window host(TopLevel({0, 0, 300, 300}));
  TemplateBuilder tmpl(WS_CHILD | WS_VISIBLE | (GetParam().noFailCreate ? DS_NOFAILCREATE : 0), 0, 0, 100, 100);
  // The failing item sits between two good ones. Under DS_NOFAILCREATE item 3 proves that creation
  // went on past the failure; without it, item 1 already exists and has to be cleaned up.
  tmpl.Item({.id = 1}).Item({.id = 2, .cls = GetParam().cls}).Item({.id = 3});
  const HWND dialog = Create(tmpl, host);
  if (GetParam().noFailCreate) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(GetDlgItem(dialog, 1), nullptr);
    EXPECT_EQ(GetDlgItem(dialog, 2), nullptr);
    EXPECT_NE(GetDlgItem(dialog, 3), nullptr);
  } else {
    EXPECT_EQ(dialog, nullptr);
    // The half-made dialog is gone, its procedure saw it go, and WM_INITDIALOG never came.
    EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
    auto has = [](UINT m) {
      return std::any_of(DialogLog().begin(), DialogLog().end(), [m](auto& r) { return r.message == m; });
    };
    EXPECT_TRUE(has(WM_DESTROY));
    EXPECT_FALSE(has(WM_INITDIALOG));
  }
}

INSTANTIATE_TEST_SUITE_P(Controls, DialogFailTest,
                         ::testing::Values(FailCase{"UnknownClass", u"NoSuchClass", false},
                                           FailCase{"RefusedCreate", u"DialogTestRefusing", false},
                                           FailCase{"UnknownClassNoFail", u"NoSuchClass", true},
                                           FailCase{"RefusedCreateNoFail", u"DialogTestRefusing", true}),
                         CaseName);

TEST_F(DialogCreateTest, ATemplateFromTheModulesResourcesMakesTheSameDialog) {
  const Window host(TopLevel({0, 0, 400, 300}));
  // The same resource is named in two ways: by integer id in the wide call and by the string
  // "#103", which means the same id in decimal, in the narrow one.
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide);
    const HWND dialog = wide ? CreateDialogParamW(nullptr, MAKEINTRESOURCEW(103), host, RecordingDialogProc, 0)
                             : CreateDialogParamA(nullptr, "#103", host, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    const auto font = Arial(8);
    const SIZE base = ExpectedBaseUnits(font.get());
    EXPECT_EQ(RectInParent(dialog), (Edges{0, 0, MulDiv(120, base.cx, 4), MulDiv(60, base.cy, 8)}));
    EXPECT_EQ(RectInParent(GetDlgItem(dialog, 1002)),
              (Edges{MulDiv(60, base.cx, 4), MulDiv(4, base.cy, 8), MulDiv(110, base.cx, 4), MulDiv(16, base.cy, 8)}));
    WCHAR text[16]{};
    GetDlgItemTextW(dialog, 1001, text, 16);
    EXPECT_EQ(std::u16string(text), u"Symbol");
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), GetDlgItem(dialog, 1001));
    // The handle is a plain HWND, so each pass destroys its dialog explicitly before the next one
    // makes its own.
    DestroyWindow(dialog);
  }
}

TEST_F(DialogCreateTest, MissingTemplatesAndClassesWithoutDialogBytesFail) {
  // The last error is cleared before each failing call, so that a code left by an earlier call
  // cannot satisfy the check.
  SetLastError(0);
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, nullptr, nullptr, RecordingDialogProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(9999), nullptr, RecordingDialogProc, 0), nullptr);
  EXPECT_NE(GetLastError(), 0u);
  // The recording class keeps 16 bytes, too few for a dialog's: the window made is taken back.
  const Window host(TopLevel({0, 0, 100, 100}));
  TemplateBuilder tmpl(WS_CHILD, 0, 0, 50, 50);
  tmpl.Class(kClass);
  SetLastError(0);
  EXPECT_EQ(Create(tmpl, host), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
}

TEST_F(DialogCreateTest, DialogProcedureAnswersThroughMsgResultOrFallsToTheDefault) {
  CurrentDialogHandler() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
    if (message == WM_APP) {
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 4242);
      return TRUE;
    }
    // Returning nonzero says that the message was handled, and the sender then gets what is in
    // DWLP_MSGRESULT, not the 77.
    if (message == WM_APP + 1) return 77;  // handled, but the result slot is what counts
    return std::nullopt;
  };
  TemplateBuilder tmpl(WS_POPUP, 0, 0, 50, 50);
  const Window dialog(Create(tmpl));
  ASSERT_NE(dialog.get(), nullptr);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(&RecordingDialogProc));
  EXPECT_EQ(SendMessageW(dialog, WM_APP, 0, 0), 4242);
  // This is sent after the slot was set to 4242, so the 0 also shows that an earlier message's
  // result does not leak into the next.
  EXPECT_EQ(SendMessageW(dialog, WM_APP + 1, 0, 0), 0);
  // DWLP_USER is the application's.
  SetWindowLongPtrW(dialog, DWLP_USER, 99);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), 99);
  // WM_CLOSE becomes IDCANCEL.
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(Commands(), (std::vector<int>{IDCANCEL}));
  // With IDCANCEL left unhandled the dialog stays: closing it is up to its procedure.
  EXPECT_TRUE(IsWindow(dialog));
}

TEST_F(DialogCreateTest, BackgroundIsTheBrushWmCtlColorDlgAnswers) {
  const UniqueGdi<HBRUSH> red(CreateSolidBrush(RGB(200, 0, 0)));
  bool paintRed = false;
  CurrentDialogHandler() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
    // The WM_CTLCOLOR messages are an exception to the DWLP_MSGRESULT rule: the dialog procedure
    // returns the brush itself.
    if (message == WM_CTLCOLORDLG && paintRed) return reinterpret_cast<INT_PTR>(red.get());
    return std::nullopt;
  };
  TemplateBuilder tmpl(WS_POPUP, 0, 0, 20, 20);
  const Window dialog(Create(tmpl));
  ASSERT_NE(dialog.get(), nullptr);
  const UniqueDc dc(CreateCompatibleDC(nullptr));
  const UniqueGdi<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), 8, 8));
  const ObjectSelection selection(dc.get(), bitmap.get());
  for (bool answer : {false, true}) {
    paintRed = answer;
    // WM_ERASEBKGND fills the DC passed in wParam, so a memory bitmap can receive the background
    // while the dialog stays hidden. A nonzero answer means that it was erased.
    EXPECT_NE(SendMessageW(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0), 0);
    EXPECT_EQ(GetPixel(dc.get(), 2, 2), answer ? RGB(200, 0, 0) : GetSysColor(COLOR_BTNFACE));
  }
}

TEST_F(DialogCreateTest, ItemTextAndNumbersGoThroughTheControls) {
  TemplateBuilder tmpl(WS_POPUP, 0, 0, 50, 50);
  tmpl.Item({.id = 8});
  const Window dialog(Create(tmpl));
  ASSERT_NE(dialog.get(), nullptr);
  EXPECT_TRUE(SetDlgItemTextW(dialog, 8, u"wide"));
  char narrow[8]{};
  EXPECT_EQ(GetDlgItemTextA(dialog, 8, narrow, 8), 4u);
  EXPECT_STREQ(narrow, "wide");
  EXPECT_FALSE(SetDlgItemTextW(dialog, 9, u"none"));
  EXPECT_EQ(SendDlgItemMessageW(dialog, 8, WM_GETTEXTLENGTH, 0, 0), 4);

  // The limits depend on the sign flag. Unsigned text may reach 4294967295 and one more fails;
  // signed text fails at 2147483648, but -2147483648 fits and comes back as the bits 0x80000000.
  // Surrounding spaces are accepted, while a trailing letter, an empty text or a minus sign in
  // unsigned mode fails with 0.
  const struct {
    const char* text;
    BOOL isSigned;
    bool ok;
    UINT value;
  } cases[] = {{"42", FALSE, true, 42},         {"  17 ", FALSE, true, 17},  {"-5", TRUE, true, static_cast<UINT>(-5)},
               {"-5", FALSE, false, 0},         {"12a", FALSE, false, 0},    {"", FALSE, false, 0},
               {"4294967295", FALSE, true, 4294967295u}, {"4294967296", FALSE, false, 0},
               {"2147483648", TRUE, false, 0},  {"-2147483648", TRUE, true, 0x80000000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemTextA(dialog, 8, c.text);
    // Starting at -1, which counts as true below, means that a failing case passes only if the
    // call really writes FALSE. The flag is needed because a returned 0 could also be a parsed
    // number.
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(dialog, 8, &ok, c.isSigned), c.value);
    EXPECT_EQ(ok != FALSE, c.ok);
  }
  // The value travels as unsigned, here 4294967284, and the TRUE flag has it written as -12.
  EXPECT_TRUE(SetDlgItemInt(dialog, 8, static_cast<UINT>(-12), TRUE));
  EXPECT_EQ(GetDlgItemTextA(dialog, 8, narrow, 8), 3u);
  EXPECT_STREQ(narrow, "-12");
}

// The tests above compute their expected rectangles with MulDiv, so its rounding is pinned here
// against literal results: 3 / 2 gives 2 and -3 / 2 gives -2. A zero divisor or a quotient beyond
// 32 bits gives -1. In the last case the product overflows 32 bits but the quotient fits, so the
// product has to be kept wider.
TEST(DialogUnits, MulDivRoundsHalfAwayFromZeroAndRefusesZeroAndOverflow) {
  const struct {
    int n, num, den, expected;
  } cases[] = {{8, 96, 72, 11},   {9, 96, 72, 12},    {3, 1, 2, 2},     {-3, 1, 2, -2},   {3, -1, 2, -2},
               {-3, -1, -2, -2},  {5, 7, 4, 9},       {1, 1, 0, -1},    {0x7FFFFFFF, 2, 1, -1},
               {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}};
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.expected) << c.n << " * " << c.num << " / " << c.den;
  }
}

TEST_F(DialogCreateTest, FocusOnTheDialogGoesToTheControlThatHadItElseTheFirstTabStop) {
  const Window top(TopLevel({0, 0, 300, 300}));
  TemplateBuilder tmpl(WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 100, 100);
  tmpl.Item({.style = WS_VISIBLE, .id = 1}).Item({.style = WS_VISIBLE | WS_TABSTOP, .id = 2})
      .Item({.style = WS_VISIBLE | WS_TABSTOP, .id = 3});
  const HWND dialog = Create(tmpl, top);
  ASSERT_NE(dialog, nullptr);
  // Moves the focus out of the dialog, wherever creation left it, so that the next call really
  // brings it in.
  SetFocus(top);
  SetFocus(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 2));
  // WM_NEXTDLGCTL moves on in tab order, or to the control it names.
  SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 3));
  // Item 1 has no tab stop, so stepping in tab order would pass it by; with lParam TRUE, wParam is
  // the handle of the control to focus.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 1)), TRUE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1));
  SetFocus(top);
  SetFocus(dialog);
  // Item 2 is still the first tab stop, so arriving at item 1 shows that the remembered control
  // takes precedence.
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1));
}

}  // namespace
}  // namespace vantrel::user::test
