// Draws icons, an arrow picture and flag images beside quote rows into a memory DC and writes a
// PNG: the way to look at what the picture support makes of them.
// Usage: picture-snapshot [out.png]
#include <cstdio>
#include <string>
#include <vector>

#include "image_builders.h"
#include "picture_helpers.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon/icon.h"
#include "platform/user/icon/image_list.h"
#include "platform/gdi/png_writer.h"
#include "platform/res/resources.h"
#include "resource_ids.h"
#include "tests/gdi/canvas.h"
#include "tests/gdi/quote_rows.h"

namespace {

using namespace vantrel::picture::testing;

// A 10 x 14 up arrow in greens on see-through grey, interlaced, as the details panel shows one.
Bytes UpArrowGif() {
  const std::vector<std::string> rows = {"----------", "----------", "----------", "----db----", "---dacb---",
                                         "--dacccb--", "-daccccab-", "dbbaccabbb", "---acca---", "---acca---",
                                         "---acca---", "---acca---", "---bbbb---", "----------"};
  GifFrameSpec frame{0, 0, 10, 14, {}, true, 4, 0};
  for (const std::string& row : rows)
    for (char c : row) frame.indices.push_back(c == '-' ? 4 : static_cast<std::uint8_t>(c - 'a'));
  return MakeGif({10, 14, {0x009900, 0x006600, 0x339933, 0xCCFFCC, 0xC0C0C0, 0, 0, 0}, 0, {frame}});
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "picture-snapshot.png";
  constexpr int kWidth = 240, kHeight = 56;
  vantrel::gdi::testing::Canvas canvas(kWidth, kHeight, RGB(212, 208, 200));
  HDC dc = canvas.dc();
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const HINSTANCE self = vantrel::res::ThisModule();
  bool ok = true;

  // A row with the small icon in front, then the large icon, the arrow at its size and at twice
  // it, and two flags from an image list.
  HICON small = static_cast<HICON>(LoadImageW(self, MAKEINTRESOURCEW(kThreeSizesIcon), IMAGE_ICON, 16, 16, LR_SHARED));
  ok &= DrawIconEx(dc, 2, 2, small, 0, 0, 0, nullptr, DI_NORMAL) != FALSE;
  // The row lays out from its DC's origin: moved past the icon.
  POINT origin{};
  OffsetViewportOrgEx(dc, 22, 0, &origin);
  const RECT row{0, 2, kWidth - 24, 18};
  vantrel::gdi::testing::DrawQuoteRow(dc, row, {u"INTERNATIONAL:US", 1234567.89, -1234.5});
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);

  ok &= DrawIcon(dc, 2, 24, LoadIconW(self, MAKEINTRESOURCEW(kSmallIcon))) != FALSE;
  vantrel::ComPtr<IPicture> arrow;
  ok &= LoadPicture(UpArrowGif(), arrow) == S_OK;
  if (arrow) {
    ok &= RenderUpright(arrow.Get(), dc, 40, 24, 10, 14) == S_OK;
    ok &= RenderUpright(arrow.Get(), dc, 56, 24, 20, 28) == S_OK;
  }
  const vantrel::UniqueImageList flags(ImageList_Create(17, 12, ILC_COLOR8 | ILC_MASK, 11, 10));
  HBITMAP flag = static_cast<HBITMAP>(LoadImageW(self, MAKEINTRESOURCEW(kFlagBitmap), IMAGE_BITMAP, 0, 0, LR_SHARED));
  ok &= ImageList_Add(flags.get(), flag, nullptr) == 0;
  ok &= ImageList_Draw(flags.get(), 0, dc, 84, 24, ILD_NORMAL) != FALSE;

  ok &= vantrel::gdi::WritePng(canvas.surface(), path);
  if (!ok) {
    std::fprintf(stderr, "picture-snapshot: a drawing step failed or %s cannot be written\n", path);
    return 1;
  }
  std::printf("%s\n", path);
  return 0;
}
