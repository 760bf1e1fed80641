// The Tessaly library's own resources as it is built: the panel's template item by item, and the
// two direction arrows decoded by the platform's decoders, pixel for pixel against their masks.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "details/control/panel_content.h"
#include "details/res/resource_ids.h"
#include "platform/base/posix_owners.h"
#include "platform/gdi/image/bmp_decoder.h"
#include "platform/gdi/image/gif_decoder.h"
#include "platform/res/dialog_template.h"
#include "platform/res/resources.h"
#include "tests/picture/image_builders.h"

namespace details_test {
namespace {

using vantrel::picture::testing::Grid;

// These are the documented Win32 values, written as DWORDs so that they combine and compare with
// the template's 32-bit style fields without sign trouble.
constexpr DWORD WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_GROUP = 0x00020000, DS_SETFONT = 0x40,
                WS_EX_CONTROLPARENT = 0x00010000, WS_EX_TRANSPARENT = 0x20, SS_ENDELLIPSIS = 0x4000;
// An extended template stores a 32-bit id for each item, so an id of -1 reads back as all 32 bits
// set, not as 0xFFFF.
constexpr DWORD kNoId = 0xFFFFFFFF;

// Loads the built library for one test and reads resources out of it. Google Test makes a new
// fixture for each test, so the library is opened and released each time, and spans returned by
// Resource must not outlive the fixture that holds library_.
class TessalyResources : public ::testing::Test {
 protected:
  // The member initialiser has already run dlopen by now, so dlerror can tell why it failed. The
  // module handle is found from the address of an exported function, which lies inside the
  // library. A failed ASSERT here keeps the test body from running with a null module.
  void SetUp() override {
    ASSERT_TRUE(library_) << dlerror();
    module_ = vantrel::res::ModuleOf(dlsym(library_.get(), "DllGetClassObject"));
    ASSERT_NE(module_, nullptr);
  }

  // Returns a view of the module's own bytes, not a copy. A resource that isn't found gives an
  // empty span, so a test has to check the size before it indexes into the result.
  std::span<const std::uint8_t> Resource(WORD id, LPCSTR type) const {
    const HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) return {};
    return {static_cast<const std::uint8_t*>(LockResource(LoadResource(module_, found))),
            SizeofResource(module_, found)};
  }

  vantrel::UniqueLibrary library_{dlopen(TESSALY_LIBRARY, RTLD_NOW | RTLD_LOCAL)};
  HINSTANCE module_ = nullptr;
};

// One expected label. Position and size are in dialog units, as the template stores them, and
// style holds just the bits that differ from label to label.
struct Item {
  DWORD id;
  SHORT x, y, cx, cy;
  DWORD style;  // besides WS_CHILD | WS_VISIBLE | WS_GROUP and SS_LEFT
  DWORD exStyle;
  std::u16string text;
};

// The panel's labels in template (creation and Z) order.
const std::vector<Item> kPanelItems = {
    {kNoId, 4, 28, 18, 8, 0, 0, u"Bid:"},
    {kNoId, 4, 37, 20, 8, 0, 0, u"Ask:"},
    {kNoId, 4, 19, 20, 8, 0, 0, u"Open:"},
    {kNoId, 59, 19, 27, 8, 0, 0, u"Volume:"},
    {kNoId, 59, 37, 45, 8, 0, 0, u"52Wk Range:"},
    {kNoId, 59, 28, 45, 8, 0, 0, u"Day's Range:"},
    {IDC_CHART_LINK, 4, 50, 117, 8, 0, WS_EX_TRANSPARENT, u"Chart Builder for "},
    {IDC_NEWS_LINK, 4, 59, 117, 8, 0, WS_EX_TRANSPARENT, u"Recent news for"},
    {IDC_DIRECTION_ARROW, 41, 5, 9, 11, 0, WS_EX_TRANSPARENT, u""},
    {IDC_CURPRICE, 4, 6, 39, 8, SS_ENDELLIPSIS, 0, u"Static"},
    {IDC_OPENPRICE, 26, 19, 26, 8, 0, 0, u"Open:"},
    {IDC_BIDPRICE, 26, 28, 26, 8, 0, 0, u"Open:"},
    {IDC_ASKPRICE, 26, 37, 26, 8, 0, 0, u"Open:"},
    {IDC_DAYRANGE, 105, 28, 74, 8, 0, 0, u"Open:"},
    {IDC_WK52RANGE, 105, 37, 74, 8, 0, 0, u"Open:"},
    {IDC_VOLUME, 105, 19, 55, 8, 0, 0, u"Open:"},
    {IDC_PRICECHG, 53, 6, 72, 8, SS_ENDELLIPSIS, 0, u"Static"},
};

// Parses the dialog resource and compares it with the table by index, so a label that moved to
// another place in the template fails even when its own fields are right.
TEST_F(TessalyResources, PanelTemplateHoldsTheLabelsInOrder) {
  const auto bytes = Resource(IDD_TESSALY, RT_DIALOG);
  ASSERT_FALSE(bytes.empty());
  const auto dialog = vantrel::res::ParseDialogTemplate(bytes.data(), bytes.size());
  ASSERT_TRUE(dialog.has_value());
  EXPECT_TRUE(dialog->extended);
  // The style is compared as a whole, so an extra bit such as WS_VISIBLE fails as well as a lost
  // one. DS_SETFONT is the bit that announces the font block checked below.
  EXPECT_EQ(dialog->style, WS_CHILD | DS_SETFONT);
  EXPECT_EQ(dialog->exStyle, WS_EX_CONTROLPARENT);
  EXPECT_EQ(dialog->cx, 186);
  EXPECT_EQ(dialog->cy, 95);
  EXPECT_EQ(dialog->title, u"");
  ASSERT_TRUE(dialog->font.has_value());
  EXPECT_EQ(dialog->font->face, u"Arial");
  EXPECT_EQ(dialog->font->pointSize, 8);
  EXPECT_EQ(dialog->font->weight, 400);
  EXPECT_EQ(dialog->font->italic, 0);
  // This has to be an ASSERT, because the loop indexes both lists with the same i.
  ASSERT_EQ(dialog->items.size(), kPanelItems.size());
  for (std::size_t i = 0; i < kPanelItems.size(); ++i) {
    const Item& want = kPanelItems[i];
    const vantrel::res::DialogItem& item = dialog->items[i];
    SCOPED_TRACE("item " + std::to_string(i));
    EXPECT_EQ(item.id, want.id);
    // Comparing the four numbers as one vector makes a failure print the whole rectangle and not
    // just the first number that is off.
    EXPECT_EQ((std::vector<SHORT>{item.x, item.y, item.cx, item.cy}), (std::vector<SHORT>{want.x, want.y, want.cx, want.cy}));
    // For the current price this is 0x40000000 | 0x10000000 | 0x00020000 | 0x4000 = 0x50024000.
    // SS_LEFT is zero and so adds nothing.
    EXPECT_EQ(item.style, WS_CHILD | WS_VISIBLE | WS_GROUP | want.style);
    EXPECT_EQ(item.exStyle, want.exStyle);
    // The class is stored as an ordinal with no name, while the title below is stored as a name
    // with ordinal 0, even when its text is empty as for the arrow.
    EXPECT_EQ(item.windowClass, (vantrel::res::NameOrOrdinal{true, vantrel::res::kStaticClass, {}}));
    EXPECT_EQ(item.title, (vantrel::res::NameOrOrdinal{false, 0, want.text}));
  }
}

// Checks the sizes first so that At stays within both pictures, then stops at the first pixel that
// differs. An ASSERT in a helper leaves only the helper, so the calling test carries on after a
// failure here.
void ExpectPixels(const vantrel::image::Image& image, const Grid& grid) {
  ASSERT_EQ(image.width, grid.width());
  ASSERT_EQ(image.height, grid.height());
  for (int y = 0; y < grid.height(); ++y)
    for (int x = 0; x < grid.width(); ++x) ASSERT_EQ(image.At(x, y), grid.At(x, y)) << "pixel " << x << "," << y;
}

TEST_F(TessalyResources, UpArrowIsAnInterlacedGifWithItsSeeThroughGrey) {
  // The grey of index 4 keeps its colour with alpha 0.
  const Grid up{{"----------", "----------", "----------", "----db----", "---dacb---", "--daaacb--", "-daaaaacb-",
                 "daaaaaaacb", "---daab---", "---daab---", "---daab---", "---daab---", "---dbbb---", "----------"},
                {{'a', 0xFF009900}, {'b', 0xFF006600}, {'c', 0xFF339933}, {'d', 0xFFCCFFCC}, {'-', 0x00C0C0C0}}};
  const auto bytes = Resource(IDR_ARROW_UP, vantrel::details::kArrowResourceType);
  ASSERT_GT(bytes.size(), 32u + 8 + 10);
  // GIF89a; a global table of 8 entries, background 0; the control extension (transparent
  // index 4, delay 0); then the image at (0, 0), interlaced, without a table of its own.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
  // The mask keeps bit 7, which says a global table is present, and the low three bits, which hold
  // its size: 2 means 2^(2+1) = 8 entries. The colour resolution and sort bits are left out of the
  // check.
  EXPECT_EQ(bytes[10] & 0x87, 0x82);
  EXPECT_EQ(bytes[11], 0);
  // The offset is 6 bytes of signature, 7 of screen descriptor and 8 * 3 of colour table: 37.
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 37, bytes.begin() + 45)),
            (std::vector<std::uint8_t>{0x21, 0xF9, 4, 0x01, 0, 0, 4, 0}));
  // The control extension takes 8 bytes, so the image descriptor starts at 45. Width and height
  // are little-endian words, and 0x40 is the interlace bit with the local table bit clear.
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 45, bytes.begin() + 55)),
            (std::vector<std::uint8_t>{0x2C, 0, 0, 0, 0, 10, 0, 14, 0, 0x40}));

  vantrel::image::GifAnimation gif;
  ASSERT_EQ(vantrel::image::DecodeGif(bytes, gif), vantrel::image::DecodeStatus::Ok);
  EXPECT_EQ(gif.width, 10);
  EXPECT_EQ(gif.height, 14);
  // The decoder turns background index 0 into its colour from the global table, which is the same
  // green as the mask's 'a'.
  EXPECT_EQ(gif.background, 0xFF009900u);
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_EQ(gif.frames[0].delay, std::uint16_t{0});
  EXPECT_EQ(gif.frames[0].transparentIndex, std::uint8_t{4});
  ExpectPixels(gif.frames[0].image, up);
}

TEST_F(TessalyResources, DownArrowIsAnEightBitBottomUpBitmapOnWhite) {
  const Grid down{{"----------", "----------", "----------", "----------", "---caaa---", "---cbba---", "---cbba---",
                   "---cbba---", "---cbba---", "cbbbbbbbba", "-cbbbbbba-", "--cbbbba--", "---cbba---", "----ca----"},
                  {{'a', 0xFFAA0000}, {'b', 0xFFD42A00}, {'c', 0xFFD47F7F}, {'-', 0xFFFFFFFF}}};
  const auto bytes = Resource(IDR_ARROW_DOWN, vantrel::details::kArrowResourceType);
  // 54 is the 14-byte file header plus the 40-byte info header, which covers each header field
  // read below.
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "BM");
  // Puts a little-endian field together. The bytes 36 04 00 00, for example, give 0x36 | 0x04 << 8
  // = 1078, the row offset expected below.
  const auto dword = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
  EXPECT_EQ(dword(14), 40);              // BITMAPINFOHEADER
  EXPECT_EQ(dword(22), 14);              // a positive height: bottom-up rows
  EXPECT_EQ(bytes[28], 8);               // bits per pixel
  EXPECT_EQ(dword(46), 256);             // palette entries
  EXPECT_EQ(dword(10), 14 + 40 + 1024);  // the rows follow the palette

  vantrel::image::Image image;
  ASSERT_EQ(vantrel::image::DecodeBmp(bytes, image), vantrel::image::DecodeStatus::Ok);
  // The mask lists its top row first while the file stores the bottom row first, so a match also
  // shows that the decoder turned the rows over.
  ExpectPixels(image, down);
}

}  // namespace
}  // namespace details_test
