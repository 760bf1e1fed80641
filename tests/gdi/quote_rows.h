// Quote rows drawn the way the plug-in's rows draw themselves: symbol, price and change columns
// by row width, right-aligned numbers, ellipses, and the change in green or red.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace vantrel::gdi::testing {

struct QuoteRow {
  std::u16string symbol;
  double price = 0;  // 0 or less: still retrieving
  double change = 0;
};

// Draws one row into rect of dc in the DC's current font and text colour.
void DrawQuoteRow(HDC dc, const RECT& rect, const QuoteRow& row);

}  // namespace vantrel::gdi::testing
