// A row drawn by the plug-in: symbol, price and change in columns that fit the row's width.
#include "platform/base/wformat.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "plugin/panel/quote_item.h"
#include "plugin/quotes/quote_entry.h"

namespace vantrel::panel {

namespace {

constexpr COLORREF kRising = RGB(0, 128, 0);
constexpr COLORREF kFalling = RGB(155, 0, 0);

struct Columns {
  RECT symbol;
  bool hasPrice = false;
  RECT price{};
  bool hasChange = false;
  RECT change{};
};

// The bounds are the device context's own x coordinates, whatever the row's left edge is: the
// host draws each row into a context of its own.
Columns ColumnsFor(const RECT& row) {
  const LONG width = row.right - row.left + 1;
  Columns c;
  if (width > 140) {
    c.symbol = {0, row.top, 50, row.bottom};
    c.hasPrice = true;
    c.price = {50, row.top, 110, row.bottom};
    c.hasChange = true;
    c.change = {110, row.top, width - 20, row.bottom};
  } else if (width > 80) {
    c.symbol = {0, row.top, 50, row.bottom};
    c.hasPrice = true;
    c.price = {50, row.top, width - 10, row.bottom};
  } else {
    c.symbol = {0, row.top, width, row.bottom};
  }
  return c;
}

void Draw(HDC dc, const std::u16string& text, RECT box, UINT flags) {
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
}

}  // namespace

STDMETHODIMP QuoteItem::DrawItem(long /*state*/, HDC dc, RECT* bounds) {
  QuoteEntry* entry = LiveEntry();
  if (entry == nullptr) return E_NOTIMPL;
  if (bounds == nullptr) return E_POINTER;

  const QuoteValues values = Snapshot(*entry);
  // Whatever the row sets on the host's context goes with it.
  const SavedDcState savedState(dc);
  const Columns columns = ColumnsFor(*bounds);
  SetBkMode(dc, TRANSPARENT);

  if (values.price <= 0) {
    Draw(dc, RetrievingText(entry->symbol), *bounds, DT_END_ELLIPSIS);
    return S_OK;
  }
  Draw(dc, entry->symbol, columns.symbol, DT_END_ELLIPSIS);
  if (columns.hasPrice) Draw(dc, FormatWide(u"%.2f", values.price), columns.price, DT_END_ELLIPSIS | DT_RIGHT);
  if (columns.hasChange) {
    const COLORREF previous = SetTextColor(dc, values.change >= 0 ? kRising : kFalling);
    Draw(dc, FormatWide(u"%+.2f", values.change), columns.change, DT_END_ELLIPSIS | DT_RIGHT);
    SetTextColor(dc, previous);
  }
  return S_OK;
}

}  // namespace vantrel::panel
