// What a front end shows of one instance's panel, read from the panel service after a change:
// the title and, for each row, its lines and what its DrawItem drew.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/app/instance.h"
#include "platform/gdi/draw_log.h"

namespace vantrel::sidebar {

struct DrawnText {
  std::u16string text;
  COLORREF color = 0;
  RECT rect{};
  UINT flags = 0;
};

// A row drawn into a memory DC of width x height with the draw log on. drawnByPlugin is false
// when DrawItem left the drawing to the host (E_NOTIMPL or another failure); the host then
// draws the title and value lines itself.
struct DrawnRow {
  bool drawnByPlugin = false;
  std::vector<DrawnText> texts;
  std::shared_ptr<gdi::Surface> pixels;
};

struct RowView {
  long id = 0;
  std::u16string titleLine;
  std::u16string valueLine;
  std::u16string longName;
  std::u16string origin;
  ComPtr<IPanelItemHandler> handler;
  DrawnRow drawn;  // at the panel's width in pixels
};

struct PanelView {
  std::string instance;
  std::u16string title;
  long state = 1;
  std::vector<RowView> rows;
};

constexpr int kRowHeight = 18;
constexpr int kTitleHeight = 22;

// Draws one row: white background, black text, the DC's default font.
DrawnRow DrawRow(IPanelItemHandler* handler, const RowView& lines, int width, int height);

PanelView ReadPanel(const PluginInstance& instance, long state, int width);

}  // namespace vantrel::sidebar
