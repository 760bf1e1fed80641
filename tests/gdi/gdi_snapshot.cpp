// Draws a panel of quote rows into a memory DC and writes it as a PNG: the way to look at what
// the drawing layer makes of the rows. Usage: gdi-snapshot [out.png]
#include <cstdio>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/png_writer.h"
#include "tests/gdi/quote_rows.h"

using vantrel::gdi::testing::QuoteRow;

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "gdi-snapshot.png";
  constexpr int kWidth = 220;
  constexpr int kRowHeight = 18;
  const std::vector<std::pair<LONG, QuoteRow>> rows = {
      {200, {u"IBM:US", 84.12, -0.35}},
      {200, {u"SPX:IND", 1523.7, 12.05}},
      {200, {u"MSFT:US", 27.5, 0.0}},
      {200, {u"INTERNATIONAL:US", 1234567.89, -1234.5}},
      {200, {u"ORCL:US", 0, 0}},
      {100, {u"IBM:US", 84.12, -0.35}},
      {60, {u"IBM:US", 84.12, -0.35}},
  };

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kRowHeight * static_cast<int>(rows.size()));
  HGDIOBJ previous = SelectObject(dc, bitmap);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  HBRUSH light = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH shaded = CreateSolidBrush(RGB(236, 240, 248));
  HPEN rule = CreatePen(PS_SOLID, 1, RGB(200, 200, 210));
  SelectObject(dc, rule);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LONG top = static_cast<LONG>(i) * kRowHeight;
    RECT band{0, top, kWidth, top + kRowHeight};
    FillRect(dc, &band, i % 2 ? shaded : light);
    MoveToEx(dc, 0, top + kRowHeight - 1, nullptr);
    LineTo(dc, kWidth, top + kRowHeight - 1);
    RECT row{0, top + 2, rows[i].first, top + kRowHeight - 1};
    vantrel::gdi::testing::DrawQuoteRow(dc, row, rows[i].second);
  }
  bool written = vantrel::gdi::WritePng(*vantrel::gdi::GetBitmapSurface(bitmap), path);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, previous);
  DeleteObject(rule);
  DeleteObject(light);
  DeleteObject(shaded);
  DeleteObject(bitmap);
  DeleteDC(dc);
  if (!written) {
    std::fprintf(stderr, "gdi-snapshot: cannot write %s\n", path);
    return 1;
  }
  std::printf("%s\n", path);
  return 0;
}
