// The extended combo box: registered only by InitCommonControlsEx, its items and their pictures,
// the box's look, and the drop-down list driven by real clicks and keys.
#include <algorithm>

#include "platform/user/icon/image_list.h"
#include "tests/user/controls_test_support.h"

namespace vantrel::user::test {
namespace {

using gdi::DrawOp;

// Pure colours, so that counting pixels of one of them counts that picture and nothing else in the
// box.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr int kPicture = 8;
constexpr int kComboId = 9;

// Runs first in its program: nothing has asked for the common controls yet.
TEST(ComboBoxExClass, IsRegisteredOnlyWhenInitCommonControlsExAsksForIt) {
  // Gives null as long as the class is not registered, which makes it the probe for each step of
  // the test.
  const auto create = [] {
    return CreateWindowExW(0, WC_COMBOBOXEXW, nullptr, WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  };
  ASSERT_EQ(create(), nullptr);
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
  // One byte too large: a structure of the wrong size is refused even though it asks for a valid
  // class set.
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX) + 1, ICC_USEREX_CLASSES};
  EXPECT_FALSE(InitCommonControlsEx(&init));
  init.dwSize = sizeof(INITCOMMONCONTROLSEX);
  // Asking for another set succeeds, but must not register the extended combo box along the way.
  init.dwICC = ICC_STANDARD_CLASSES;
  EXPECT_TRUE(InitCommonControlsEx(&init));
  EXPECT_EQ(create(), nullptr);

  init.dwICC = ICC_USEREX_CLASSES;
  EXPECT_TRUE(InitCommonControlsEx(&init));
  EXPECT_TRUE(InitCommonControlsEx(&init));  // a second call finds it registered
  // The owner destroys the window when the test ends; the earlier attempts returned null and left
  // nothing to destroy.
  const Window combo(create());
  EXPECT_NE(combo.get(), nullptr);
}

// A combo box at (10, 10) in the 200 x 100 parent, created 140 x 100 (the list's extent), and
// an image list of three 8 x 8 pictures: red, green, blue.
class ComboBoxEx : public ControlTest {
 protected:
  // The base class comes first, since the parent window has to exist before a test makes its combo
  // box. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ControlTest::SetUp();
    const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_USEREX_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    images_.reset(ImageList_Create(kPicture, kPicture, ILC_COLOR32, 3, 1));
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kPicture; ++y) {
      // Builds the strip one pixel row at a time: 8 red, 8 green and 8 blue make 24 values, and 8
      // such rows make 192. The top byte is the alpha, fully opaque.
      for (const std::uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) pixels.insert(pixels.end(), kPicture, colour);
    }
    const UniqueGdi<HBITMAP> strip(CreateBitmap(3 * kPicture, kPicture, 1, 32, pixels.data()));
    // The list cuts the 24-pixel strip into three pictures by its own width of 8 and returns the
    // index of the first, 0. It keeps its own copy, so the strip may be deleted at the end of this
    // function.
    ASSERT_EQ(ImageList_Add(images_.get(), strip.get(), nullptr), 0);
  }

  // Makes the box, hands it the fixture's pictures if wanted and appends the items, none of them
  // current. The default rectangle is 140 x 100, where the 100 is room for the open list and not
  // the height of the closed box.
  HWND MakeCombo(int items = 3, bool withImages = true, RECT rect = {10, 10, 150, 110}) {
    combo_ = Make(WC_COMBOBOXEXW, nullptr, CBS_DROPDOWNLIST, rect, kComboId);
    if (withImages) SendMessageW(combo_, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.get()));
    const char16_t* names[] = {u"One", u"Two", u"Three"};
    for (int i = 0; i < items; ++i) {
      // Past the three names the letter follows the index: item 3 is "Item D" and item 11 is "Item
      // L". The pictures repeat red, green, blue.
      std::u16string text = i < 3 ? names[i] : u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i));
      Insert(-1, text, i % 3);
    }
    // Pumped before both logs are cleared, so that painting and messages from the creation do not
    // show up in what a test counts.
    Pump();
    log_->Clear();
    Log().clear();
    return combo_;
  }
  // Answers with the new item's index, or -1 when refused; an index of -1 appends. The default of
  // -100 for selectedImage means "not given" and leaves its mask bit off, so the item has no
  // selected picture of its own.
  LRESULT Insert(INT_PTR at, const std::u16string& text, int image, int selectedImage = -100) {
    COMBOBOXEXITEMW item{CBEIF_TEXT | CBEIF_IMAGE, at, const_cast<LPWSTR>(text.c_str()), 0, image};
    if (selectedImage != -100) {
      item.mask |= CBEIF_SELECTEDIMAGE;
      item.iSelectedImage = selectedImage;
    }
    return SendMessageW(combo_, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  LRESULT Current() const { return SendMessageW(combo_, CB_GETCURSEL, 0, 0); }
  bool Dropped() const { return SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }
  // In screen coordinates, which the tests hand to Pixel() and Count() as they are.
  RECT Box() const {
    RECT r{};
    GetWindowRect(combo_, &r);
    return r;
  }
  // The open list: the top-level window the parent owns.
  static HWND List() {
    // A closed list is destroyed and not hidden, so null here means that no list is open.
    for (HWND h : TopLevelWindows()) {
      if (GetWindow(h, GW_OWNER) != nullptr) return h;
    }
    return nullptr;
  }
  // The point is in the coordinates of top, which is the parent for the box and the list window
  // for its rows.
  void Mouse(HWND top, POINT p, MouseEvent event) {
    ASSERT_TRUE(FeedMouse(top, p, event));
    Pump();
  }
  // The press is pumped before the release is fed, so a list opened by the press is already there
  // when the release arrives.
  void Click(HWND top, POINT p) {
    Mouse(top, p, MouseEvent::LeftDown);
    Mouse(top, p, MouseEvent::LeftUp);
  }
  void Press(UINT key) {
    ASSERT_TRUE(FeedKey(parent_, key, true));
    ASSERT_TRUE(FeedKey(parent_, key, false));
    Pump();
  }
  // Alt goes down before the Down key and up after it, so the box sees Down with Alt held, which
  // opens the list instead of moving the current item.
  void AltDown() {
    ASSERT_TRUE(FeedKey(parent_, VK_MENU, true));
    Press(VK_DOWN);
    ASSERT_TRUE(FeedKey(parent_, VK_MENU, false));
    Pump();
  }
  // The notification codes the parent had from the box, the focus ones left out.
  std::vector<WORD> Codes() {
    std::vector<WORD> codes;
    for (const Received& r : Commands()) {
      EXPECT_EQ(LOWORD(r.wParam), kComboId);
      const WORD code = HIWORD(r.wParam);
      // Focus changes come and go with the way a test reaches the box, so leaving them out lets
      // tests compare exact sequences.
      if (code != CBN_SETFOCUS && code != CBN_KILLFOCUS) codes.push_back(code);
    }
    return codes;
  }
  int SelChanges() {
    const std::vector<WORD> codes = Codes();
    return static_cast<int>(std::count(codes.begin(), codes.end(), CBN_SELCHANGE));
  }
  // The middle of a row of the open list, in its client coordinates.
  POINT Row(int row) const {
    // The list has a one-pixel border at top and bottom, and the rest is shared evenly by the
    // rows. With a client height of 50 and 3 items a row is 48 / 3 = 16 high, and row 1 has its
    // middle at 1 + 16 + 8 = 25. This needs an open list that shows all its items, and at least
    // one item.
    RECT r{};
    GetClientRect(List(), &r);
    const int height = (r.bottom - 2) / static_cast<int>(SendMessageW(combo_, CB_GETCOUNT, 0, 0));
    return POINT{40, 1 + row * height + height / 2};
  }

  UniqueImageList images_;
  HWND combo_ = nullptr;
};

TEST_F(ComboBoxEx, TheClassIsFoundWhateverTheCaseOfItsName) { ExpectFoundWhateverTheCase(u"ComboBoxEx32", CBS_DROPDOWNLIST); }

TEST_F(ComboBoxEx, ItemsKeepWhatTheirMaskGives) {
  MakeCombo(0);
  struct Case {
    const char* name;
    UINT mask;
    COMBOBOXEXITEMW expected;  // what CBEM_GETITEMW reads back with every bit asked
  };
  // A field whose bit is off reads back as its default: -1 for the pictures and the overlay, 0 for
  // indent and data. An item with a picture but no selected one answers with the same picture for
  // both, 2 and 2.
  const Case cases[] = {
      {"text only", CBEIF_TEXT, {0, 0, nullptr, 0, -1, -1, -1, 0, 0}},
      {"image", CBEIF_IMAGE, {0, 0, nullptr, 0, 2, 2, -1, 0, 0}},
      {"image and selected", CBEIF_IMAGE | CBEIF_SELECTEDIMAGE, {0, 0, nullptr, 0, 2, 1, -1, 0, 0}},
      {"overlay, indent, data", CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM, {0, 0, nullptr, 0, -1, -1, 1, 3, 77}},
      {"everything", CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM | CBEIF_DI_SETITEM,
       {0, 0, nullptr, 0, 2, 1, 1, 3, 77}},
  };
  for (const Case& c : cases) {
    SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
    char16_t text[] = u"Alpha";
    // The structure carries all the values in every case, so a control that ignored the mask would
    // store something the case does not expect.
    COMBOBOXEXITEMW in{c.mask, -1, text, 0, 2, 1, 1, 3, 77};
    ASSERT_EQ(SendMessageW(combo_, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)), 0) << c.name;
    // Filled beforehand so that an item without text has to write an empty string; the 9s in the
    // next structure do the same for the numbers, as no case expects a 9.
    char16_t got[16] = u"untouched";
    COMBOBOXEXITEMW out{0x3F, 0, got, 16, 9, 9, 9, 9, 9};
    ASSERT_TRUE(SendMessageW(combo_, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&out))) << c.name;
    EXPECT_EQ(std::u16string(got), (c.mask & CBEIF_TEXT) != 0 ? u"Alpha" : u"") << c.name;
    EXPECT_EQ(out.iImage, c.expected.iImage) << c.name;
    EXPECT_EQ(out.iSelectedImage, c.expected.iSelectedImage) << c.name;
    EXPECT_EQ(out.iOverlay, c.expected.iOverlay) << c.name;
    EXPECT_EQ(out.iIndent, c.expected.iIndent) << c.name;
    EXPECT_EQ(out.lParam, c.expected.lParam) << c.name;
  }
}

TEST_F(ComboBoxEx, InsertSetAndGetFollowTheirIndexes) {
  MakeCombo();
  // The items are now One, Between, Two, Three. With four of them, 5 is past the end and is
  // refused, while 4 would still append.
  EXPECT_EQ(Insert(1, u"Between", 0), 1);
  EXPECT_EQ(Insert(5, u"Past the end", 0), -1);
  EXPECT_EQ(SendMessageW(combo_, CB_GETCOUNT, 0, 0), 4);

  // A short buffer takes what fits; -1 is the item in the box.
  char16_t text[4] = {};
  COMBOBOXEXITEMW item{CBEIF_TEXT, 1, text, 4};
  ASSERT_TRUE(SendMessageW(combo_, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // The buffer size of 4 includes the terminator, which leaves room for three characters.
  EXPECT_EQ(std::u16string(text), u"Bet");
  item.iItem = -1;
  EXPECT_FALSE(SendMessageW(combo_, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));  // none yet
  // Makes "Three" current, so the -1 in the change below renames item 3.
  SendMessageW(combo_, CB_SETCURSEL, 3, 0);
  char16_t renamed[] = u"Last";
  COMBOBOXEXITEMW change{CBEIF_TEXT, -1, renamed};
  ASSERT_TRUE(SendMessageW(combo_, CBEM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change)));
  item.iItem = 4;
  EXPECT_FALSE(SendMessageW(combo_, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // A null structure is answered with failure as well.
  EXPECT_FALSE(SendMessageW(combo_, CBEM_GETITEMW, 0, 0));

  char16_t buffer[32] = {};
  // The length leaves out the terminator: "Last" gives 4.
  EXPECT_EQ(SendMessageW(combo_, CB_GETLBTEXTLEN, 3, 0), 4);
  EXPECT_EQ(SendMessageW(combo_, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_EQ(std::u16string(buffer), u"Last");
  EXPECT_EQ(SendMessageW(combo_, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
  EXPECT_EQ(SendMessageW(combo_, CB_GETLBTEXTLEN, static_cast<WPARAM>(-1), 0), CB_ERR);

  EXPECT_NE(SendMessageW(combo_, CB_SETITEMDATA, 2, 1234), CB_ERR);
  EXPECT_EQ(SendMessageW(combo_, CB_GETITEMDATA, 2, 0), 1234);
  EXPECT_EQ(SendMessageW(combo_, CB_SETITEMDATA, 9, 1), CB_ERR);

  // Inserting before the current item or deleting one before it keeps it current.
  EXPECT_EQ(Insert(0, u"First", 0), 0);
  // The current item was 3 and moved up with the insertion before it. The items are now First,
  // One, Between, Two, Last.
  EXPECT_EQ(Current(), 4);
  // The answer is the number of items left, 4, and the current item follows its text back down to
  // 3.
  EXPECT_EQ(SendMessageW(combo_, CBEM_DELETEITEM, 1, 0), 4);
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(SendMessageW(combo_, CBEM_DELETEITEM, 3, 0), 3);
  // Deleting the current item leaves none current; its neighbour does not take its place.
  EXPECT_EQ(Current(), -1);
  // Three items are left, so index 3 no longer exists.
  EXPECT_EQ(SendMessageW(combo_, CBEM_DELETEITEM, 3, 0), CB_ERR);
  SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(combo_, CB_GETCOUNT, 0, 0), 0);
  // Changes made by message are the program's own, so the parent hears of none of them.
  EXPECT_TRUE(Codes().empty());
}

TEST_F(ComboBoxEx, SetCurSelMovesTheCurrentItemWithoutANotification) {
  MakeCombo();
  EXPECT_EQ(Current(), -1);
  const struct {
    WPARAM index;
    // An index past the end answers CB_ERR and also clears the current item, the same as -1 does.
    // The last case follows a valid choice, so there is something to clear.
    LRESULT answer, current;
  } cases[] = {{2, 2, 2}, {0, 0, 0}, {3, CB_ERR, -1}, {1, 1, 1}, {static_cast<WPARAM>(-1), CB_ERR, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessageW(combo_, CB_SETCURSEL, c.index, 0), c.answer) << c.index;
    EXPECT_EQ(Current(), c.current) << c.index;
  }
  EXPECT_EQ(SendMessageW(combo_, CB_GETCOUNT, 0, 0), 3);
  EXPECT_TRUE(Codes().empty());
}

TEST_F(ComboBoxEx, KeepsTheHeightItsItemNeedsAndTheImageListStaysTheCallers) {
  MakeCombo();
  const RECT box = Box();
  EXPECT_EQ(box.right - box.left, 140);
  // The box keeps a small part of the 100 it was created with: less than 40, but at least the
  // picture's 8 plus 6 for frame and margins.
  EXPECT_LT(box.bottom - box.top, 40);
  EXPECT_GE(box.bottom - box.top, kPicture + 6);
  const UniqueImageList other(ImageList_Create(4, 4, ILC_COLOR32, 1, 1));
  // Setting a list hands back the one used before, so the caller can go on owning it.
  EXPECT_EQ(SendMessageW(combo_, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(other.get())),
            reinterpret_cast<LRESULT>(images_.get()));
  EXPECT_EQ(SendMessageW(combo_, CBEM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(other.get()));
  DestroyWindow(combo_);
  // Both lists still answer with their own counts after the box is gone, so it destroyed neither
  // the list it was using nor the one it gave back.
  EXPECT_EQ(ImageList_GetImageCount(other.get()), 0);
  EXPECT_EQ(ImageList_GetImageCount(images_.get()), 3);
}

// The box draws the current item's selected picture when it has one, else its picture, then
// its text; a picture the list lacks leaves its room empty.
TEST_F(ComboBoxEx, TheBoxShowsTheCurrentItemsPictureAndText) {
  MakeCombo(0);
  Insert(-1, u"Plain", 1);
  Insert(-1, u"Selected", 1, 2);
  // The image list has pictures 0 to 2 only, so 7 has nothing to draw.
  Insert(-1, u"Missing", 7);
  const RECT box = Box();
  const struct {
    int index;
    COLORREF picture;  // 0: none
    const char* text;
  } cases[] = {{0, kGreen, "Plain"}, {1, kBlue, "Selected"}, {2, 0, "Missing"}};
  std::vector<LONG> textLefts;
  for (const auto& c : cases) {
    SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(c.index), 0);
    Repaint(combo_);
    for (const COLORREF colour : {kRed, kGreen, kBlue}) {
      // The expected picture covers all of its 8 x 8 = 64 pixels and the other two colours must
      // not appear at all, so a box that drew both the picture and the selected picture would
      // fail.
      EXPECT_EQ(Count(box, colour), colour == c.picture ? kPicture * kPicture : 0) << c.text;
    }
    EXPECT_EQ(log_->Calls(DrawOp::AlphaBlend).size(), c.picture != 0 ? 1u : 0u) << c.text;
    const auto texts = log_->Calls(DrawOp::DrawText);
    ASSERT_EQ(texts.size(), 1u) << c.text;
    EXPECT_EQ(texts[0].TextUtf8(), c.text);
    EXPECT_EQ(texts[0].textColor, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_GT(Count(box, GetSysColor(COLOR_WINDOWTEXT)), 10) << c.text;
    textLefts.push_back(texts[0].rect.left);
  }
  EXPECT_EQ(textLefts[2], textLefts[0]);  // the missing picture's room stays
  EXPECT_GE(textLefts[0], kPicture);  // the log's rectangles are the box's own coordinates

  // Without an image list the text starts where the picture would.
  SendMessageW(combo_, CBEM_SETIMAGELIST, 0, 0);
  Repaint(combo_);
  ASSERT_EQ(log_->Calls(DrawOp::DrawText).size(), 1u);
  // The text has to move left by at least the width of the picture: if it started at 14 before, it
  // must now start below 7, which is 6 or less.
  EXPECT_LT(log_->Calls(DrawOp::DrawText)[0].rect.left, textLefts[0] - kPicture + 1);
}

TEST_F(ComboBoxEx, TheBoxHasASunkenFrameAnArrowButtonAndTheFocusAndDisabledLooks) {
  MakeCombo();
  SendMessageW(combo_, CB_SETCURSEL, 0, 0);
  Repaint(combo_);
  const RECT box = Box();
  // Sunken is the reverse of a raised edge: shadow at the top left, highlight at the bottom right.
  EXPECT_EQ(Pixel(box.left, box.top), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(Pixel(box.right - 1, box.bottom - 1), GetSysColor(COLOR_3DHIGHLIGHT));
  // The arrow button is as wide as a vertical scroll bar and sits inside the frame's two pixels.
  const int buttonLeft = box.right - 2 - GetSystemMetrics(SM_CXVSCROLL);
  const RECT button{buttonLeft, box.top + 2, box.right - 2, box.bottom - 2};
  EXPECT_GT(Count(button, GetSysColor(COLOR_BTNFACE)), 20);
  // The arrow is four rows that narrow to a point, 16 pixels in all.
  EXPECT_EQ(Count(button, GetSysColor(COLOR_BTNTEXT)), 7 + 5 + 3 + 1);  // the arrow
  EXPECT_EQ(Count(box, GetSysColor(COLOR_HIGHLIGHT)), 0);

  SetFocus(combo_);
  Pump();
  auto texts = log_->Calls(DrawOp::DrawText);
  ASSERT_FALSE(texts.empty());
  // The last text is the one that counts, since taking the focus may paint the box more than once.
  EXPECT_EQ(texts.back().textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_GT(Count(box, GetSysColor(COLOR_HIGHLIGHT)), 20);
  EXPECT_FALSE(log_->Calls(DrawOp::SetPixel).empty());  // the dotted focus rectangle

  EnableWindow(combo_, FALSE);
  Repaint(combo_);
  texts = log_->Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].textColor, GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(Count(box, GetSysColor(COLOR_HIGHLIGHT)), 0);
  // The arrow loses its normal colour together with the text, so the whole box looks disabled.
  EXPECT_EQ(Count(button, GetSysColor(COLOR_BTNTEXT)), 0);
}

TEST_F(ComboBoxEx, AClickOnTheBoxOrTheButtonOpensTheListUnderIt) {
  // The first point is on the text; the second, 5 pixels short of the right edge at 150, is on the
  // arrow button.
  for (const POINT at : {POINT{40, 18}, POINT{145, 18}}) {
    MakeCombo();
    SendMessageW(combo_, CB_SETCURSEL, 1, 0);
    Click(parent_, at);
    ASSERT_TRUE(Dropped()) << at.x;
    EXPECT_EQ(GetFocus(), combo_);
    const HWND list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(TopLevelWindows().front(), list);
    EXPECT_NE(static_cast<DWORD>(GetWindowLongPtrW(list, GWL_STYLE)) & WS_POPUP, 0u);
    // The capture is what lets the list see clicks outside itself and close on them.
    EXPECT_EQ(GetCapture(), list);
    RECT r{};
    GetWindowRect(list, &r);
    const RECT box = Box();
    EXPECT_EQ(r.top, box.bottom);
    EXPECT_EQ(r.left, box.left);
    EXPECT_EQ(r.right, box.right);
    EXPECT_LE(r.bottom, 10 + 100);  // within the height the box was created with
    EXPECT_EQ(Codes(), std::vector<WORD>{CBN_DROPDOWN});
    // While the list is open the box claims every key, so a dialog does not take Enter or Escape
    // before the list can use them.
    EXPECT_EQ(SendMessageW(combo_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTALLKEYS);

    // The list shows every item's picture, the current one highlighted.
    const std::shared_ptr<gdi::Surface> pixels = WindowSurface(list);
    ASSERT_NE(pixels, nullptr);
    int highlighted = 0, pictures = 0;
    for (int y = 0; y < pixels->height; ++y) {
      for (int x = 0; x < pixels->width; ++x) {
        const std::uint32_t p = pixels->at(x, y) & 0xFFFFFFu;
        // The surface keeps red in the high byte and COLORREF keeps it in the low one, so the
        // value is rebuilt before comparing.
        const COLORREF c = RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
        // Each comparison adds 0 or 1. The highlight is counted only within four rows of the
        // middle of row 1, which ties it to the current item.
        highlighted += c == GetSysColor(COLOR_HIGHLIGHT) && y >= Row(1).y - 4 && y <= Row(1).y + 4;
        pictures += c == kRed || c == kGreen || c == kBlue;
      }
    }
    EXPECT_GT(highlighted, 20);
    EXPECT_EQ(pictures, 3 * kPicture * kPicture);
    // The box goes while its list is still open, which must take the list and the capture along.
    DestroyWindow(combo_);
    EXPECT_FALSE(IsWindow(list));  // the list goes with the box
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(ComboBoxEx, AClickOnAnItemChoosesItAndClosesTheList) {
  MakeCombo();
  SendMessageW(combo_, CB_SETCURSEL, 0, 0);
  Click(parent_, {40, 18});
  const HWND list = List();
  ASSERT_NE(list, nullptr);
  Mouse(list, Row(1), MouseEvent::Move);
  Mouse(list, Row(2), MouseEvent::Move);  // the highlight follows the mouse, nothing chosen yet
  EXPECT_EQ(Current(), 0);
  Click(list, Row(2));
  EXPECT_EQ(Current(), 2);
  EXPECT_FALSE(Dropped());
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(GetCapture(), nullptr);
  // The change is reported last, after the list has closed, so a parent that reacts to it finds
  // the box in its final state.
  EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  // With the list closed the box asks for the arrow keys only, and a dialog gets Enter and Escape
  // back.
  EXPECT_EQ(SendMessageW(combo_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ComboBoxEx, ShowDropDownOpensAndClosesTheListAndTheListGoesWithTheBox) {
  MakeCombo();
  EXPECT_TRUE(SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0));
  EXPECT_TRUE(Dropped());
  EXPECT_TRUE(SendMessageW(combo_, CB_SHOWDROPDOWN, FALSE, 0));
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(List(), nullptr);
  // Closing by message is neither a choice nor a cancel, so no CBN_SELENDOK or CBN_SELENDCANCEL
  // comes in between.
  EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP}));

  SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0);
  const HWND list = List();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(GetFocus(), combo_);  // so no loss of focus closes it first
  DestroyWindow(combo_);
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(GetCapture(), nullptr);
}

// Pressing on the box, dragging into the list and letting go there chooses too.
TEST_F(ComboBoxEx, PressDragAndReleaseOverAnItemChoosesIt) {
  MakeCombo();
  // The press alone opens the list, and no release is sent to the box: the one over the list is
  // the first, and it both chooses and closes.
  Mouse(parent_, {40, 18}, MouseEvent::LeftDown);
  const HWND list = List();
  ASSERT_NE(list, nullptr);
  Mouse(list, Row(1), MouseEvent::Move);
  Mouse(list, Row(1), MouseEvent::LeftUp);
  EXPECT_EQ(Current(), 1);
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(SelChanges(), 1);
}

TEST_F(ComboBoxEx, AltDownOrF4OpensAndKeysChoose) {
  const std::pair<const char*, std::function<void()>> openers[] = {
      {"Alt+Down", [this] { AltDown(); }}, {"F4", [this] { Press(VK_F1 + 3); }}};
  for (const auto& [name, open] : openers) {
    MakeCombo();
    SetFocus(combo_);
    SendMessageW(combo_, CB_SETCURSEL, 0, 0);
    Pump();
    Log().clear();
    open();
    ASSERT_TRUE(Dropped()) << name;
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_DOWN);  // stops at the last item
    // The keys move the highlight from 0 to 1 to 2 and stop there; the current item changes only
    // with Enter.
    EXPECT_EQ(Current(), 0) << name;
    Press(VK_RETURN);
    EXPECT_FALSE(Dropped()) << name;
    EXPECT_EQ(Current(), 2) << name;
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE})) << name;
    DestroyWindow(combo_);
  }
}

TEST_F(ComboBoxEx, EscapeOrAClickOutsideClosesTheListUnchanged) {
  MakeCombo();
  SetFocus(combo_);
  SendMessageW(combo_, CB_SETCURSEL, 1, 0);
  AltDown();
  // Moves the highlight to item 2, so that Escape has something to discard.
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));

  Log().clear();
  Click(parent_, {40, 18});
  const HWND list = List();
  ASSERT_NE(list, nullptr);
  Mouse(list, Row(2), MouseEvent::Move);
  // (190, 90) is still inside the 200 x 100 parent, but to the right of the list, which ends at
  // 150 like the box.
  Click(parent_, {190, 90});  // the list holds the capture: the click reaches it, outside
  EXPECT_FALSE(Dropped());
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxEx, UpAndDownChangeTheCurrentItemWhileClosed) {
  MakeCombo();
  SetFocus(combo_);
  Pump();
  Log().clear();
  // The steps build on each other and start with no current item, so the first Down lands on 0. A
  // key that cannot move any further, such as Down on 2 or Up on 0, must not report a change.
  const struct {
    UINT key;
    LRESULT current;
    int changes;
  } steps[] = {{VK_DOWN, 0, 1}, {VK_DOWN, 1, 1}, {VK_DOWN, 2, 1}, {VK_DOWN, 2, 0}, {VK_UP, 1, 1}, {VK_HOME, 0, 1}, {VK_UP, 0, 0}};
  for (const auto& s : steps) {
    // Emptied before each key, so that the count belongs to that key alone.
    Log().clear();
    Press(s.key);
    EXPECT_EQ(Current(), s.current) << s.key;
    EXPECT_EQ(SelChanges(), s.changes) << s.key;
    EXPECT_FALSE(Dropped());
  }
}

// More items than the created height has room for: the list holds what fits and scrolls by keys.
TEST_F(ComboBoxEx, AListTallerThanItsRoomScrollsByKeys) {
  MakeCombo(12);
  SetFocus(combo_);
  SendMessageW(combo_, CB_SETCURSEL, 0, 0);
  AltDown();
  const HWND list = List();
  ASSERT_NE(list, nullptr);
  RECT r{};
  GetWindowRect(list, &r);
  EXPECT_LE(r.bottom, 10 + 100);
  // The list is a window with a surface of its own, so its drawing does not appear in log_ and
  // needs a separate log.
  const std::shared_ptr<gdi::DrawLog> listLog = std::make_shared<gdi::DrawLog>();
  gdi::SetSurfaceDrawLog(WindowSurface(list), listLog);
  const auto shown = [&] {
    // Marks the whole list for painting, empties the log and then forces the paint at once, so the
    // texts returned are the visible rows of a single paint, from top to bottom.
    InvalidateRect(list, nullptr, TRUE);
    listLog->Clear();
    UpdateWindow(list);
    std::vector<std::string> texts;
    for (const auto& call : listLog->Calls(DrawOp::DrawText)) texts.push_back(call.TextUtf8());
    return texts;
  };
  const std::vector<std::string> first = shown();
  ASSERT_GE(first.size(), 1u);
  // Fewer texts than the 12 items shows that the list was cut to its room, without which the
  // scrolling below would prove nothing.
  ASSERT_LT(first.size(), 12u);
  EXPECT_EQ(first.front(), "One");
  Press(VK_END);
  const std::vector<std::string> last = shown();
  // The same number of rows, now ending with the last item: End has scrolled the list and not made
  // it longer.
  EXPECT_EQ(last.size(), first.size());
  EXPECT_EQ(last.back(), "Item L");
  Press(VK_RETURN);
  EXPECT_EQ(Current(), 11);
  gdi::SetSurfaceDrawLog(WindowSurface(list), nullptr);
}

// The parent closes the window when told of the change, by each way the user makes one.
TEST_F(ComboBoxEx, AParentMayDestroyTheBoxInsideItsNotifications) {
  for (const WORD fatal : {CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}) {
    // Captures the code by value, since the handler stays installed while the loops go on. The box
    // is destroyed in the middle of its own work, so it must not use its state once a notification
    // has returned.
    CurrentHandler() = [fatal](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
      if (message == WM_COMMAND && HIWORD(wParam) == fatal) DestroyWindow(reinterpret_cast<HWND>(lParam));
      return std::nullopt;
    };
    // The mouse through the open list, the keys through the open list, and a key while the list is
    // closed.
    const std::function<void()> ways[] = {
        [this] {
          Click(parent_, {40, 18});
          // If the box was destroyed at CBN_DROPDOWN there is no list left, and the second click
          // is left out.
          if (const HWND list = List()) Click(list, Row(2));
        },
        [this] {
          SetFocus(combo_);
          AltDown();
          Press(VK_END);
          Press(VK_RETURN);
        },
        [this] {
          SetFocus(combo_);
          Press(VK_DOWN);
        },
    };
    for (const auto& way : ways) {
      MakeCombo();
      way();
      const std::vector<Received> commands = Commands();
      const bool told = std::any_of(commands.begin(), commands.end(),
                                    [fatal](const Received& r) { return HIWORD(r.wParam) == fatal; });
      // Not every way sends every code: a Down key on the closed box reports only the change. The
      // box must therefore be gone exactly when the fatal code was sent, and still be there
      // otherwise.
      EXPECT_EQ(IsWindow(combo_) == FALSE, told) << fatal;
      // All three ways end in a change of the current item, so this code has to have arrived;
      // otherwise the comparison above could hold with nothing having happened.
      if (fatal == CBN_SELCHANGE) {
        EXPECT_TRUE(told);
      }
      // A box that was never told the fatal code is removed here, so that the next pass starts
      // without it and its list.
      if (IsWindow(combo_)) DestroyWindow(combo_);
      EXPECT_EQ(List(), nullptr) << fatal;
      EXPECT_EQ(GetCapture(), nullptr) << fatal;
      Pump();
    }
  }
}

}  // namespace
}  // namespace vantrel::user::test
