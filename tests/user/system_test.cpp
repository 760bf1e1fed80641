// System colours, metrics, cursors and the MessageBox sink.
#include <string>

#include "tests/user/user_test_support.h"

namespace vantrel::user::test {
namespace {

TEST(SystemColors, FollowTheClassicScheme) {
  struct Case {
    int index;
    COLORREF color;
  };
  // The last two rows are indices outside the table. They give 0, which is also the black of
  // COLOR_WINDOWTEXT, so the colour alone does not reveal a bad index.
  const Case cases[] = {
      {COLOR_BTNFACE, RGB(212, 208, 200)}, {COLOR_MENU, RGB(212, 208, 200)},   {COLOR_WINDOW, RGB(255, 255, 255)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},    {COLOR_HIGHLIGHT, RGB(10, 36, 106)}, {COLOR_GRAYTEXT, RGB(128, 128, 128)},
      {COLOR_3DSHADOW, RGB(128, 128, 128)}, {COLOR_3DHILIGHT, RGB(255, 255, 255)}, {COLOR_3DDKSHADOW, RGB(64, 64, 64)},
      {COLOR_INFOBK, RGB(255, 255, 225)},  {-1, 0},                             {31, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
}

TEST(SystemColors, BrushesAreSharedAndOnlyForKnownColours) {
  const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_NE(face, nullptr);
  // Both names are the same index, so asking again must return the same handle and not a new
  // brush.
  EXPECT_EQ(GetSysColorBrush(COLOR_3DFACE), face);
  EXPECT_NE(GetSysColorBrush(COLOR_WINDOW), face);
  // 25 is a gap between known indices and 99 lies past the end. Unlike GetSysColor, the brush call
  // can report both, with null.
  EXPECT_EQ(GetSysColorBrush(25), nullptr);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
}

TEST(SystemMetrics, AreThoseOfAClassicDesktopOnTheFrontEndsScreen) {
  struct Case {
    int index;
    int value;
  };
  // The last row is an unknown metric, which reads as 0.
  const Case fixed[] = {{SM_CXICON, 32}, {SM_CYICON, 32}, {SM_CXSMICON, 16}, {SM_CYSMICON, 16},
                        {SM_CXVSCROLL, 16}, {SM_CXBORDER, 1}, {SM_CXEDGE, 2}, {12345, 0}};
  for (const Case& c : fixed) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  SetScreenSize(SIZE{800, 600});
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  // The screen size outlives the test, so the default expected above has to be put back for
  // whatever runs next.
  SetScreenSize(SIZE{1920, 1080});
}

TEST(Cursors, SystemCursorsAreOneHandleEachAndSetCursorSwaps) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(hand, nullptr);
  EXPECT_NE(arrow, hand);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  // The numeric resource id behind IDC_HAND.
  EXPECT_EQ(SystemCursorId(hand), 32649);
  // Neither an id that is no system cursor nor a system id asked of a module finds anything.
  EXPECT_EQ(LoadCursorW(nullptr, IntResource{1}), nullptr);
  EXPECT_EQ(LoadCursorW(reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x4000)), IDC_ARROW), nullptr);

  // The result is ignored because the cursor before this depends on earlier tests; from here on it
  // is known.
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(hand), arrow);
  EXPECT_EQ(CurrentCursor(), hand);
  EXPECT_EQ(GetCursor(), hand);
}

TEST(MessageBoxSink, GetsTheTextAndGivesTheAnswer) {
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  // The sink writes to locals by reference, so the previous one must be restored before they go
  // out of scope.
  const auto previous = SetMessageBoxSink([&](HWND, std::u16string_view t, std::u16string_view c, UINT ty) {
    text = t;
    caption = c;
    type = ty;
    return IDCANCEL;
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"Quote site unreachable", u"Vantrel", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
  EXPECT_EQ(text, u"Quote site unreachable");
  EXPECT_EQ(caption, u"Vantrel");
  EXPECT_EQ(type, MB_OKCANCEL | MB_ICONWARNING);
  // Byte 0xE9 reaches the sink already widened, and a null caption becomes "Error".
  EXPECT_EQ(MessageBoxA(nullptr, "Caf\xE9", nullptr, MB_OK), IDCANCEL);
  EXPECT_EQ(text, u"Caf\u00E9");
  EXPECT_EQ(caption, u"Error");
  SetMessageBoxSink(previous);
}

TEST(MessageBoxSink, DefaultWritesOneLineAndAnswersOk) {
  SetMessageBoxSink(nullptr);
  testing::internal::CaptureStderr();
  const int answer = MessageBoxW(nullptr, u"Saved \u00E9", u"Vantrel", MB_OK);
  // The line is written as UTF-8, so U+00E9 takes the two bytes C3 A9.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vantrel: Saved \xC3\xA9\n");
  EXPECT_EQ(answer, IDOK);
}

}  // namespace
}  // namespace vantrel::user::test
