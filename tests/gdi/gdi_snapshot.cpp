// Draws a panel of quote rows into a memory DC and writes it as a PNG: the way to look at what
// the drawing layer makes of the rows. Usage: gdi-snapshot [out.png]
#include <cstdio>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/png_writer.h"
#include "tests/gdi/quote_rows.h"

using vantrel::ObjectSelection;
using vantrel::UniqueDc;
using vantrel::UniqueGdi;
using vantrel::gdi::testing::QuoteRow;

// Prints the path and returns 0 when the PNG was written, otherwise reports the path on stderr and
// returns 1.
int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "gdi-snapshot.png";
  constexpr int kWidth = 220;
  constexpr int kRowHeight = 18;
  // The number is the right edge of the row in pixels. The last two entries repeat the first quote
  // at 100 and 60, to show the same text with less room.
  const std::vector<std::pair<LONG, QuoteRow>> rows = {
      {200, {u"NRVL:US", 84.12, -0.35}},
      {200, {u"NVC500:IND", 1523.7, 12.05}},
      {200, {u"KORB:LN", 27.5, 0.0}},
      {200, {u"INTERNATIONAL:US", 1234567.89, -1234.5}},
      {200, {u"QLFD:US", 0, 0}},
      {100, {u"NRVL:US", 84.12, -0.35}},
      {60, {u"NRVL:US", 84.12, -0.35}},
  };

  bool written = false;
  {
    // Locals are destroyed in reverse order, so the selections end before the bitmap, font and pen
    // they refer to, and the DC goes last. Keep the declarations in this order.
    const UniqueDc dc(CreateCompatibleDC(nullptr));
    const UniqueGdi<HBITMAP> bitmap(
        CreateCompatibleBitmap(dc.get(), kWidth, kRowHeight * static_cast<int>(rows.size())));
    const UniqueGdi<HBRUSH> light(CreateSolidBrush(RGB(255, 255, 255)));
    const UniqueGdi<HBRUSH> shaded(CreateSolidBrush(RGB(236, 240, 248)));
    const UniqueGdi<HPEN> rule(CreatePen(PS_SOLID, 1, RGB(200, 200, 210)));
    const ObjectSelection selectBitmap(dc.get(), bitmap.get());
    const ObjectSelection selectFont(dc.get(), GetStockObject(DEFAULT_GUI_FONT));
    const ObjectSelection selectPen(dc.get(), rule.get());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const LONG top = static_cast<LONG>(i) * kRowHeight;
      RECT band{0, top, kWidth, top + kRowHeight};
      FillRect(dc.get(), &band, i % 2 ? shaded.get() : light.get());
      // The rule takes the last pixel row of the band. LineTo leaves out its end point, so running
      // to kWidth still paints column 219.
      MoveToEx(dc.get(), 0, top + kRowHeight - 1, nullptr);
      LineTo(dc.get(), kWidth, top + kRowHeight - 1);
      // Since the bottom edge is excluded, the first row gets y 2 to 16 and stays clear of its
      // rule at 17.
      RECT row{0, top + 2, rows[i].first, top + kRowHeight - 1};
      vantrel::gdi::testing::DrawQuoteRow(dc.get(), row, rows[i].second);
    }
    // The surface belongs to the bitmap, so it is written while the bitmap is still alive; the
    // result is kept outside the block.
    written = vantrel::gdi::WritePng(*vantrel::gdi::GetBitmapSurface(bitmap.get()), path);
  }
  if (!written) {
    std::fprintf(stderr, "gdi-snapshot: cannot write %s\n", path);
    return 1;
  }
  std::printf("%s\n", path);
  return 0;
}
