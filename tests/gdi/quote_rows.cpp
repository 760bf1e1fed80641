/*
 * Draws a quote row as one, two or three columns depending on its width, or as a single line of
 * placeholder text while there is no price. The DC's state is saved first and restored on both
 * ways out, so the caller's background mode and text colour survive.
 */
#include "tests/gdi/quote_rows.h"

#include <cstdio>

namespace vantrel::gdi::testing {
namespace {

std::u16string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The rectangle is taken by value because DrawTextW wants a pointer it may write through.
void Draw(HDC dc, const std::u16string& text, RECT rect, UINT flags) {
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, flags);
}

}  // namespace

void DrawQuoteRow(HDC dc, const RECT& rect, const QuoteRow& row) {
  // The right edge counts as part of the row: 0 to 200 is 201 pixels.
  const int width = rect.right - rect.left + 1;
  SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  if (row.price <= 0) {
    Draw(dc, row.symbol + u" retrieving data...", rect, DT_END_ELLIPSIS);
    RestoreDC(dc, -1);
    return;
  }
  const LONG symbolRight = width > 80 ? 50 : width;
  Draw(dc, row.symbol, RECT{0, rect.top, symbolRight, rect.bottom}, DT_END_ELLIPSIS);
  if (width > 80) {
    // At width 100 the price runs from 50 to 90 and there is no change column; at 201 it stops at
    // 110 and the change takes 110 to 181.
    const LONG priceRight = width > 140 ? 110 : width - 10;
    Draw(dc, Format("%.2f", row.price), RECT{50, rect.top, priceRight, rect.bottom}, DT_END_ELLIPSIS | DT_RIGHT);
  }
  if (width > 140) {
    // A change of exactly zero counts as a gain and is green.
    const COLORREF previous = SetTextColor(dc, row.change >= 0 ? RGB(0, 128, 0) : RGB(155, 0, 0));
    Draw(dc, Format("%+.2f", row.change), RECT{110, rect.top, width - 20, rect.bottom}, DT_END_ELLIPSIS | DT_RIGHT);
    SetTextColor(dc, previous);
  }
  RestoreDC(dc, -1);
}

}  // namespace vantrel::gdi::testing
