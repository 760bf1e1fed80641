// The options page's dialog and source box as they are built: the template's items, the page's
// size, the keys with their flags, and the flags the drop-down list draws.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw_log.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/res/resources.h"
#include "platform/user/icon/icon.h"
#include "platform/user/icon/image_list.h"
#include "plugin/quotes/source_key.h"
#include "tests/setup/page_fixture.h"

namespace setup_test {
namespace {

// A dialog template can name a predefined window class by one of these ordinals instead of a
// string, so the items below are matched on `windowClass.ordinal`.
constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButtonStyle = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kTextStyle = kChild | SS_LEFT | WS_GROUP;

// One item of the dialog template as the layout test wants it. Position and size are in dialog
// units, not pixels, and an `id` of -1 marks a static text that no code looks up.
struct ExpectedItem {
  int id;
  WORD cls;
  std::u16string text;
  SHORT x, y, cx, cy;
  DWORD style;
};

// The order of the entries counts. It is the template's order, compared index by index, and the
// legend must stay last because the drawing test takes its text from `back()`.
const std::vector<ExpectedItem>& ExpectedItems() {
  static const std::vector<ExpectedItem> items = {
      {209, kEdit, u"", 58, 26, 53, 13, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      {204, kButton, u"&Add", 179, 26, 50, 14, kButtonStyle},
      {208, kListBox, u"", 2, 47, 165, 82,
       kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT},
      {206, kButton, u"&Remove", 179, 45, 50, 14, kButtonStyle},
      {205, kButton, u"Move Up", 179, 96, 50, 14, kButtonStyle},
      {207, kButton, u"Move Down", 179, 115, 50, 14, kButtonStyle},
      {-1, kStatic, u"Enter Symbol:", 2, 29, 50, 8, kTextStyle},
      {-1, kStatic, u"To view current stock prices or index values, please enter the symbol and select the source.", 2,
       1, 219, 17, kTextStyle},
      {-1, kStatic,
       u"Source Key: \nAU - AUSTRALIA\tHK - HONG KONG\tSM - SPAIN\nBZ - BRAZIL\t\tIM - ITALY\t\tUS - U.S.\n"
       u"FP - FRANCE\t\tJP - JAPAN\t\tIND - INDEX\nGR - GERMANY\t\tLN - U.K.  ",
       2, 133, 219, 39, kTextStyle},
  };
  return items;
}

TEST_F(OptionsPageTest, TheTemplateHoldsTheControlsInTabOrder) {
  const std::optional<vantrel::res::DialogTemplate> dialog = page_->FindTemplate();
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(dialog->style, static_cast<DWORD>(WS_CHILD | DS_SETFONT));
  EXPECT_EQ(dialog->exStyle, 0u);
  EXPECT_EQ(dialog->cx, 231);
  EXPECT_EQ(dialog->cy, 180);
  EXPECT_TRUE(dialog->title.empty());
  ASSERT_TRUE(dialog->font.has_value());
  EXPECT_EQ(dialog->font->pointSize, 8);
  EXPECT_EQ(dialog->font->face, u"Arial");
  EXPECT_EQ(dialog->font->weight, FW_NORMAL);
  EXPECT_EQ(dialog->font->italic, 0);
  const auto& expected = ExpectedItems();
  // The sizes must agree before the loop, which indexes both lists with the same counter.
  ASSERT_EQ(dialog->items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& got = dialog->items[i];
    const ExpectedItem& want = expected[i];
    SCOPED_TRACE(i);
    // Narrowing to SHORT makes an id held as 0xFFFF compare equal to the -1 in the table.
    EXPECT_EQ(static_cast<SHORT>(got.id), want.id);
    EXPECT_TRUE(got.windowClass.isOrdinal);
    EXPECT_EQ(got.windowClass.ordinal, want.cls);
    EXPECT_EQ(got.title.text, want.text);
    EXPECT_EQ((std::array<SHORT, 4>{got.x, got.y, got.cx, got.cy}), (std::array<SHORT, 4>{want.x, want.y, want.cx, want.cy}));
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.exStyle, 0u);
  }
}

// The page reports its size before any dialog is open, and that size must equal what the opened
// dialog really occupies, since a frame lays out its own window from it.
TEST_F(OptionsPageTest, GetPageInfoGivesTheTitleAndTheDialogsSizeInPixels) {
  PROPPAGEINFO info{};
  ASSERT_EQ(Page()->GetPageInfo(&info), S_OK);
  EXPECT_EQ(info.cb, sizeof(PROPPAGEINFO));  // 28 where pointers are 32 bits
  ASSERT_NE(info.pszTitle, nullptr);
  EXPECT_EQ(std::u16string(info.pszTitle), u"Tarvane Options");
  EXPECT_EQ(info.pszHelpFile, nullptr);
  EXPECT_EQ(info.pszDocString, nullptr);
  EXPECT_EQ(info.dwHelpContext, 0u);
  // The caller owns the title string and frees it. The size in `info` is still used further down.
  CoTaskMemFree(info.pszTitle);

  Open(u"");
  // The template's 231 by 180 dialog units become pixels through the dialog's own font, so the
  // dialog has to be open before MapDialogRect can convert them.
  RECT units{0, 0, 231, 180};
  ASSERT_TRUE(MapDialogRect(Dialog(), &units));
  EXPECT_EQ(info.size.cx, units.right);
  EXPECT_EQ(info.size.cy, units.bottom);
  RECT client{};
  GetClientRect(Dialog(), &client);
  EXPECT_EQ(client.right, units.right);
  EXPECT_EQ(client.bottom, units.bottom);
}

TEST_F(OptionsPageTest, TheDialogsChildrenFollowTheTemplateAndTheSourceBoxComesLast) {
  Open(u"A:US");
  std::vector<int> ids;
  // The walk follows the sibling order that Tab also uses. The six controls and three static texts
  // of the template come first, then the source box, which is not in the template and shows up as
  // id 0.
  for (HWND child = GetWindow(Dialog(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    ids.push_back(static_cast<SHORT>(GetDlgCtrlID(child)));
  }
  EXPECT_EQ(ids, (std::vector<int>{209, 204, 208, 206, 205, 207, -1, -1, -1, 0}));
  const HWND box = SourceBox();
  ASSERT_NE(box, nullptr);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE));
  // WS_TABSTOP is in the mask but not in the expected value, so the box itself must lack it. The
  // 0x3 covers the bits that tell the combo box kinds apart, and CBS_DROPDOWNLIST needs both of
  // them.
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | 0x3), WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST);
  // WS_EX_CONTROLPARENT is masked out, so the box may have it or not, but no other extended style
  // is accepted.
  EXPECT_EQ(GetWindowLongPtrW(box, GWL_EXSTYLE) & ~WS_EX_CONTROLPARENT, 0);
  EXPECT_EQ(GetWindowTextLengthW(box), 0);
  RECT placed{};
  GetWindowRect(box, &placed);
  // A RECT is passed as two POINTs, its top left and bottom right corners, which turns screen
  // coordinates into the dialog's client coordinates. The numbers checked next are therefore
  // pixels, not dialog units.
  MapWindowPoints(nullptr, Dialog(), reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, 180);
  EXPECT_EQ(placed.top, 47);
  EXPECT_EQ(placed.right - placed.left, 70);
  // After initialization the buttons follow the state of the list: nothing typed or selected.
  for (const int id : {IDC_ADD, IDC_REMOVE, IDC_MOVE_UP, IDC_MOVE_DOWN}) EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(OptionsPageTest, TheSourceBoxOffersTheKeysEachWithItsFlagAndTheIndexWithout) {
  Open(u"");
  const HWND box = SourceBox();
  ASSERT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 11);
  EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 0);
  const auto flags = reinterpret_cast<HIMAGELIST>(SendMessageW(box, CBEM_GETIMAGELIST, 0, 0));
  ASSERT_NE(flags, nullptr);
  // There are 11 keys but only 10 images. Each item's image number equals its position, so the
  // last item asks for image 10 while the list ends at 9, and no flag is drawn for it.
  EXPECT_EQ(ImageList_GetImageCount(flags), 10);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(flags, &cx, &cy));
  EXPECT_EQ(cx, 17);
  EXPECT_EQ(cy, 12);
  for (int i = 0; i < 11; ++i) {
    std::array<char16_t, 16> text{};
    // The initializer fills mask, item index, text buffer and buffer length in that order. The 16
    // is the room in `text`, terminator included.
    COMBOBOXEXITEMW item{CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE, i, text.data(), 16};
    ASSERT_TRUE(SendMessageW(box, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) << i;
    EXPECT_EQ(std::u16string(text.data()), vantrel::kSourceKeys[static_cast<std::size_t>(i)].key);
    EXPECT_EQ(item.iImage, i);
    EXPECT_EQ(item.iSelectedImage, i);
  }
}

TEST_F(OptionsPageTest, TheLegendIsDrawnInFiveLinesWithItsTabsExpandedIntoColumns) {
  Open(u"");
  const auto surface = vantrel::user::WindowSurface(frame_);
  ASSERT_NE(surface, nullptr);
  auto log = std::make_shared<vantrel::gdi::DrawLog>();
  // The log is attached only around one forced repaint, so drawing done by Open is not counted,
  // and it is taken off again before the calls are read.
  vantrel::gdi::SetSurfaceDrawLog(surface, log);
  InvalidateRect(Dialog(), nullptr, TRUE);
  UpdateWindow(Dialog());
  Pump();
  vantrel::gdi::SetSurfaceDrawLog(surface, nullptr);
  const std::u16string& legend = ExpectedItems().back().text;
  int drawn = 0;
  for (const auto& call : log->Calls()) {
    // Other texts are drawn in the same repaint. Only calls carrying the whole legend count, and
    // there must be exactly one.
    if (call.op != vantrel::gdi::DrawOp::DrawText || call.text != legend) continue;
    ++drawn;
    EXPECT_NE(call.flags & DT_EXPANDTABS, 0u);
    // The legend's own text holds four newlines, which make five lines. A fifth newline in `shown`
    // would mean that a line had been wrapped.
    EXPECT_EQ(std::count(call.shown.begin(), call.shown.end(), u'\n'), 4) << "no line is wrapped";
  }
  EXPECT_EQ(drawn, 1);
}

// The colours of the top 12 rows of a flag bitmap of the library, as the image list holds them.
using Picture = std::vector<COLORREF>;
// Reads the pixels row by row, so the pixel at column x and row y is element y * 17 + x, an order
// PlacesOf depends on. The bitmap is 19 rows high, but only the 12 rows that fit the image list's
// 17 by 12 images are taken. It is loaded with LR_SHARED, so it is not deleted here.
Picture FlagPicture(WORD id) {
  const auto bitmap = static_cast<HBITMAP>(
      LoadImageW(comkit::ThisModule().Instance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_SHARED));
  EXPECT_NE(bitmap, nullptr);
  BITMAP info{};
  EXPECT_TRUE(GetObjectW(bitmap, sizeof(info), &info));
  EXPECT_EQ(info.bmWidth, 17);
  EXPECT_EQ(info.bmHeight, 19);
  const vantrel::UniqueDc dc(CreateCompatibleDC(nullptr));
  // Declared after the DC, so it is destroyed first, while the DC still exists.
  const vantrel::ObjectSelection selection(dc.get(), bitmap);
  Picture picture;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 17; ++x) picture.push_back(GetPixel(dc.get(), x, y));
  }
  return picture;
}

// The surface keeps red in bits 16 to 23, while a COLORREF keeps it in the lowest byte. A pixel of
// 0x00FF0000 thus becomes RGB(255, 0, 0), which is 0x000000FF. The top byte is dropped before
// comparing.
COLORREF At(vantrel::gdi::Surface& s, int x, int y) {
  const std::uint32_t p = s.at(x, y) & 0xFFFFFFu;
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// How many places of the surface show the picture whole.
int PlacesOf(vantrel::gdi::Surface& s, const Picture& picture) {
  int found = 0;
  for (int top = 0; top + 12 <= s.height; ++top) {
    for (int left = 0; left + 17 <= s.width; ++left) {
      bool same = true;
      // The index runs over the 17 by 12 picture row by row: i = 20 is column 3 of row 1. The loop
      // ends at the first pixel that differs. A surface smaller than the picture gives no places
      // at all.
      for (int i = 0; same && i < 17 * 12; ++i) same = At(s, left + i % 17, top + i / 17) == picture[static_cast<std::size_t>(i)];
      found += same;
    }
  }
  return found;
}

TEST_F(OptionsPageTest, TheBoxAndItsListShowTheFlagsAndTheIndexShowsNone) {
  Open(u"");
  const Picture us = FlagPicture(IDB_FLAG_US), au = FlagPicture(IDB_FLAG_AU);
  // If the two pictures were equal, the counts below could not tell one flag from the other.
  EXPECT_NE(us, au);
  auto frame = vantrel::user::WindowSurface(frame_);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(PlacesOf(*frame, us), 1) << "the box shows the selected key's flag";

  Click(SourceBox());
  HWND list = nullptr;
  // The dropped list is a top-level window with a surface of its own, so it is found as the
  // visible window that is not the frame.
  for (HWND h : vantrel::user::TopLevelWindows()) {
    if (h != frame_ && IsWindowVisible(h)) list = h;
  }
  ASSERT_NE(list, nullptr);
  auto dropped = vantrel::user::WindowSurface(list);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(PlacesOf(*dropped, us), 1);
  EXPECT_EQ(PlacesOf(*dropped, au), 1) << "the second item shows Australia";
  Press(VK_ESCAPE);

  // Item 10 is the index key. With it chosen neither flag may remain on the frame, yet typing a
  // ticker still enables Add.
  ChooseKey(10);
  // The surface is fetched again so that the check looks at what the frame shows after the choice.
  frame = vantrel::user::WindowSurface(frame_);
  EXPECT_EQ(PlacesOf(*frame, us), 0);
  EXPECT_EQ(PlacesOf(*frame, au), 0);
  Type(u"spx");
  EXPECT_TRUE(Enabled(IDC_ADD));
}

}  // namespace
}  // namespace setup_test
