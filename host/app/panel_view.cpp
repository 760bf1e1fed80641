/*
 * Reads one instance's panel into plain data and draws its rows off screen. ReadPanel asks the
 * panel service for each item, copies its lines, then hands the row to DrawRow, which lets the
 * plug-in paint into a memory bitmap and falls back to DrawLines when it does not. Failures are
 * not reported: a text that cannot be read is empty, and an item that cannot be fetched is left
 * out.
 */
#include "host/app/panel_view.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"

namespace vantrel::sidebar {

namespace {

// A text getter's answer; empty when it fails.
template <class Getter>
std::u16string Text(Getter get) {
  UniqueBstr text;
  const HRESULT hr = get(text.put());
  return SUCCEEDED(hr) ? std::u16string(text.view()) : std::u16string();
}

// The host's own drawing of a row: its title line, and its value line to the right of it.
void DrawLines(HDC dc, const RowView& lines, int width, int height) {
  RECT line{2, 0, width - 2, height};
  DrawTextW(dc, lines.valueLine.c_str(), static_cast<int>(lines.valueLine.size()), &line,
            DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  RECT calc = line;
  DrawTextW(dc, lines.valueLine.c_str(), static_cast<int>(lines.valueLine.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
  // The value is measured first because the title is the one to give way. At width 200 a value 40
  // wide leaves the title 2 to 152, with an ellipsis when it is longer.
  line.right -= (calc.right - calc.left) + 6;
  DrawTextW(dc, lines.titleLine.c_str(), static_cast<int>(lines.titleLine.size()), &line,
            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

}  // namespace

DrawnRow DrawRow(IPanelItemHandler* handler, const RowView& lines, int width, int height) {
  DrawnRow row;
  UniqueDc dc(CreateCompatibleDC(nullptr));
  // Without a DC or a bitmap the row comes back with pixels null.
  if (!dc) return row;
  UniqueGdi<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), width, height));
  if (!bitmap) return row;
  ObjectSelection selectBitmap(dc.get(), bitmap.get());
  ObjectSelection selectFont(dc.get(), GetStockObject(DEFAULT_GUI_FONT));
  RECT all{0, 0, width, height};
  FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc.get(), RGB(0, 0, 0));
  SetBkMode(dc.get(), TRANSPARENT);

  // The log starts after the background, so it holds only what the row drew.
  const auto log = gdi::EnableDrawLog(dc.get());
  RECT bounds{0, 0, width - 1, height};
  // A failure code or a missing handler brings in the host's own lines; texts then stays empty,
  // since the log is read only when the plug-in drew.
  row.drawnByPlugin = handler != nullptr && SUCCEEDED(handler->DrawItem(0, dc.get(), &bounds));
  if (row.drawnByPlugin) {
    for (const gdi::DrawCall& call : log->Calls()) {
      if (call.op != gdi::DrawOp::DrawText && call.op != gdi::DrawOp::TextOut) continue;
      row.texts.push_back({call.text, call.textColor, call.rect, call.flags});
    }
  } else {
    DrawLines(dc.get(), lines, width, height);
  }
  row.pixels = gdi::GetBitmapSurface(bitmap.get());
  return row;
}

PanelView ReadPanel(const PluginInstance& instance, long state, int width) {
  PanelView view;
  view.instance = instance.Name();
  view.state = state;
  IPanelHost* panel = instance.PanelHost();
  // A view is returned even without a panel host, which keeps the runner's views one per instance,
  // at matching indexes.
  if (panel == nullptr) return view;
  view.title = Text([&](BSTR* out) { return panel->GetTitle(out); });
  long count = 0;
  instance.Panel()->GetItemCount(&count);
  for (long i = 0; i < count; ++i) {
    ComPtr<IPanelItemHandle> handle;
    // A skipped item closes the gap: if item 1 of 3 fails, item 2 becomes rows[1], so a position
    // in rows is not an item index.
    if (FAILED(panel->GetItem(i, handle.put(), nullptr))) continue;
    RowView row;
    handle->GetItemId(&row.id);
    if (auto item = handle.As<IPanelItem>()) {
      row.titleLine = Text([&](BSTR* out) { return item->GetTitleLine(out); });
      row.valueLine = Text([&](BSTR* out) { return item->GetValueLine(out); });
      row.longName = Text([&](BSTR* out) { return item->GetLongName(out); });
      row.origin = Text([&](BSTR* out) { return item->GetOrigin(out); });
    }
    row.handler = handle.As<IPanelItemHandler>();
    // Drawn last, because the host's fallback needs the lines read above.
    row.drawn = DrawRow(row.handler.Get(), row, width, kRowHeight);
    view.rows.push_back(std::move(row));
  }
  return view;
}

}  // namespace vantrel::sidebar
