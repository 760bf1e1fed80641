// Subclassing through GWLP_WNDPROC, text conversion between wide and ANSI procedures, window
// properties and the other GetWindowLongPtr slots.
#include <cstring>
#include <string>

#include "tests/user/user_test_support.h"

namespace vantrel::user::test {
namespace {

using Subclass = UserTest;

// Slot 0 is the procedure under AddTen and slot 1 the one under AddHundred. Plain window
// procedures carry no state of their own, so the chain is kept here. A slot has to be filled from
// the return of SetWindowLongPtrW before a message reaches its subclass.
WNDPROC g_previous[2];

LRESULT CALLBACK AddTen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT inner = CallWindowProcW(g_previous[0], hwnd, message, wParam, lParam);
  return message == WM_USER ? inner + 10 : inner;
}

LRESULT CALLBACK AddHundred(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT inner = CallWindowProcW(g_previous[1], hwnd, message, wParam, lParam);
  return message == WM_USER ? inner + 100 : inner;
}

TEST_F(Subclass, TwoLevelsEachCallTheProcedureBeforeThem) {
  // Each level adds a different decimal digit to this 1, so the sum shows which procedures ran.
  CurrentHandler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_USER) return 1;
    return std::nullopt;
  };
  Window hwnd(MessageOnly());
  g_previous[0] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AddTen)));
  // The second call must come after the first, as it returns whatever is installed at that moment,
  // which is AddTen here.
  g_previous[1] =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AddHundred)));
  EXPECT_EQ(g_previous[0], &RecordingProc);
  EXPECT_EQ(g_previous[1], &AddTen);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(AddHundred));

  // AddHundred runs first but adds last: RecordingProc answers 1, AddTen makes it 11 and
  // AddHundred makes it 111.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 111);

  // Taking the subclasses off in reverse restores each level.
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous[1]));
  // AddHundred is out of the chain, leaving 1 + 10.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 11);
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous[0]));
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 1);
}

// An ANSI subclass over a wide window, as a link label subclasses a static control.
WNDPROC g_wideProc;
std::string g_seenByAnsi;

// Reads lParam as bytes and wParam as one byte, which is right only when the message was converted
// on its way in. Passing it on with CallWindowProcA marks the arguments as ANSI, so they are
// widened again for g_wideProc; CallWindowProcW would hand over the bytes as if they were wide
// text.
LRESULT CALLBACK AnsiSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) g_seenByAnsi = reinterpret_cast<LPCSTR>(lParam);
  if (message == WM_CHAR) g_seenByAnsi = std::string(1, static_cast<char>(wParam));
  return CallWindowProcA(g_wideProc, hwnd, message, wParam, lParam);
}

TEST_F(Subclass, AnsiProcedureOverWideWindowSeesAnsiTextAndPassesItBackWide) {
  Window hwnd(MessageOnly());
  EXPECT_TRUE(IsWindowUnicode(hwnd));
  // The A or W form of the setter decides which kind of text the new procedure gets, so the window
  // stops reporting itself as Unicode.
  g_wideProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiSubclass)));
  EXPECT_FALSE(IsWindowUnicode(hwnd));

  ASSERT_TRUE(SetWindowTextW(hwnd, u"Chart \u00E9"));
  EXPECT_EQ(g_seenByAnsi, "Chart \xE9");
  WCHAR wide[16];
  GetWindowTextW(hwnd, wide, 16);
  EXPECT_EQ(std::u16string(wide), u"Chart \u00E9");  // the wide procedure stored it

  char narrow[16];
  // The count leaves out the terminator: six characters for "Chart " and one byte for the accented
  // letter.
  EXPECT_EQ(GetWindowTextA(hwnd, narrow, 16), 7);
  EXPECT_STREQ(narrow, "Chart \xE9");

  // A character message has to be converted through the code page too. Cutting 0x20AC down to its
  // low byte would give 0xAC, while the code page has the euro sign at 0x80.
  SendMessageW(hwnd, WM_CHAR, u'\u20AC', 0);
  EXPECT_EQ(g_seenByAnsi, "\x80");
}

TEST_F(Subclass, AWideProcedurePutBackByTheAnsiCallStaysWide) {
  Window hwnd(MessageOnly());
  g_wideProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiSubclass)));
  // An ANSI subclass takes itself off with the ANSI call, as a link label does when destroyed.
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_wideProc));
  // The A setter alone would mark the window as ANSI. The value it was given came from a wide
  // procedure, and that has to win, or the text below would be narrowed on its way to
  // RecordingProc.
  EXPECT_TRUE(IsWindowUnicode(hwnd));
  ASSERT_TRUE(SetWindowTextW(hwnd, u"wide \u00E9"));
  WCHAR wide[16];
  GetWindowTextW(hwnd, wide, 16);
  EXPECT_EQ(std::u16string(wide), u"wide \u00E9");

  // A later ANSI subclass of another window still has its text converted for the wide procedure.
  Window other(MessageOnly());
  // Overwriting g_wideProc is fine here because AnsiSubclass is already off the first window.
  g_wideProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(other, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiSubclass)));
  ASSERT_TRUE(SetWindowTextA(other, "ansi \xE9"));
  char narrow[16];
  EXPECT_EQ(GetWindowTextA(other, narrow, 16), 6);
  EXPECT_STREQ(narrow, "ansi \xE9");
  GetWindowTextW(other, wide, 16);
  EXPECT_EQ(std::u16string(wide), u"ansi \u00E9");
}

TEST_F(Subclass, PropertiesAreNamedWithoutCaseAndRemovedOnce) {
  Window hwnd(MessageOnly());
  int record = 0;
  // The property holds only this address; nothing reads through it.
  const HANDLE data = &record;
  ASSERT_TRUE(SetPropA(hwnd, "href_dat", data));
  // Set with a narrow name and read with a wide one in another case: both forms share one list.
  EXPECT_EQ(GetPropW(hwnd, u"HREF_DAT"), data);
  EXPECT_EQ(GetPropA(hwnd, "href_dlg"), nullptr);
  // A small integer can serve as the name in place of a string, and it too is the same for both
  // forms.
  ASSERT_TRUE(SetPropW(hwnd, MAKEINTATOM(7), data));
  EXPECT_EQ(GetPropA(hwnd, MAKEINTATOM(7)), data);

  EXPECT_EQ(RemovePropA(hwnd, "Href_Dat"), data);
  EXPECT_EQ(RemovePropA(hwnd, "href_dat"), nullptr);
  EXPECT_EQ(GetPropA(hwnd, "href_dat"), nullptr);
}

TEST_F(Subclass, PropertiesGoWithTheWindow) {
  const HWND hwnd = MessageOnly();
  int record = 0;
  SetPropA(hwnd, "href_dat", &record);
  HANDLE seenInDestroy = nullptr;
  CurrentHandler() = [&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The property must still be there during WM_DESTROY, so that a procedure can fetch its data
    // and release it. It is gone by the time DestroyWindow returns.
    if (message == WM_DESTROY) seenInDestroy = GetPropA(h, "href_dat");
    return std::nullopt;
  };
  DestroyWindow(hwnd);
  EXPECT_EQ(seenInDestroy, &record);
  EXPECT_EQ(GetPropA(hwnd, "href_dat"), nullptr);
}

TEST_F(Subclass, WindowLongSlotsHoldWhatWasSet) {
  Window parent(TopLevel({0, 0, 50, 50}));
  const HWND hwnd = Child(parent, 5, {0, 0, 10, 10});
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_ID), 5);
  // The setter returns the old value, and GetDlgCtrlID reads the same slot.
  EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_ID, 9), 5);
  EXPECT_EQ(GetDlgCtrlID(hwnd), 9);
  EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 0x1234);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(parent.get()));

  // The class gives 16 extra bytes: two pointer-sized slots, nothing past them.
  EXPECT_EQ(SetWindowLongPtrW(hwnd, 8, 77), 0);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, 8), 77);
  // Zero is also a legal slot value, so only the last error tells a failed read from an empty
  // slot.
  SetLastError(0);
  // Eight bytes from offset 12 would end at 20, past the 16 extra bytes; from offset 8 they end
  // exactly at 16.
  EXPECT_EQ(GetWindowLongPtrW(hwnd, 12), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(SetWindowLongW(hwnd, GWLP_WNDPROC, 0), 0);  // a 32-bit slot cannot hold a procedure
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

TEST_F(Subclass, StyleChangesAreAnnounced) {
  Window hwnd(MessageOnly());
  const auto before = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  // Drops the creation messages, so that what is logged below comes from the style change.
  Log().clear();
  EXPECT_EQ(static_cast<DWORD>(SetWindowLongPtrW(hwnd, GWL_STYLE, before | WS_TABSTOP)), before);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), before | WS_TABSTOP);
  const auto seen = Only({WM_STYLECHANGING, WM_STYLECHANGED});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_STYLECHANGING));
  // GWL_STYLE is negative, so it is widened with its sign before it becomes an unsigned WPARAM.
  EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>(static_cast<LONG_PTR>(GWL_STYLE)));
}

}  // namespace
}  // namespace vantrel::user::test
