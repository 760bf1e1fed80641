/*
 * Draws the whole sidebar into one memory bitmap and saves it as a PNG. The size is worked out
 * first from the panels and the placed windows, then title bars go in through GDI, while rows and
 * windows are copied pixel by pixel from the surfaces they were drawn on. The file is written
 * last, under a temporary name.
 */
#include "host/app/snapshot.h"

#include <algorithm>
#include <cstdio>

#include "host/app/panel_layout.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/png_writer.h"
#include "platform/gdi/text.h"

namespace vantrel::sidebar {

namespace {

// Copies source into target with its top left corner at `at`, clipped to target.
void Compose(gdi::Surface& target, const gdi::Surface& source, POINT at) {
  // Only the right and bottom edges are clipped, so `at` must not be negative.
  for (int y = 0; y < source.height && at.y + y < target.height; ++y)
    for (int x = 0; x < source.width && at.x + x < target.width; ++x)
      target.at(at.x + x, at.y + y) = source.pixels[static_cast<std::size_t>(y * source.width + x)];
}

}  // namespace

bool WriteSnapshot(const std::vector<PanelView>& panels, int panelWidth, const std::vector<WindowView>& windows,
                   const std::string& path, std::string& error) {
  int width = panelWidth;
  // At least one pixel high, so an empty panel list still gives a bitmap that can be made.
  int height = std::max(PanelsHeight(panels), 1);
  const std::vector<std::size_t> tops = TopLevelIndexes(windows);
  const std::vector<POINT> places = WindowPlaces(windows, panelWidth);
  // Widens the picture to hold each window that has pixels: one placed at x 210 and 300 wide needs
  // a width of 510. Windows without pixels take no room here and are skipped again when drawing.
  for (std::size_t i = 0; i < tops.size(); ++i) {
    if (const auto& pixels = windows[tops[i]].pixels) {
      width = std::max(width, static_cast<int>(places[i].x) + pixels->width);
      height = std::max(height, static_cast<int>(places[i].y) + pixels->height);
    }
  }

  UniqueDc dc(CreateCompatibleDC(nullptr));
  // Without a device context the bitmap stays null too, so the one check below covers both
  // failures.
  UniqueGdi<HBITMAP> bitmap(dc ? CreateCompatibleBitmap(dc.get(), width, height) : nullptr);
  if (!bitmap) {
    error = "cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " snapshot";
    return false;
  }
  {
    // The inner block ends both selections before the bitmap is read back for the file.
    ObjectSelection selectBitmap(dc.get(), bitmap.get());
    ObjectSelection selectFont(dc.get(), GetStockObject(DEFAULT_GUI_FONT));
    RECT all{0, 0, width, height};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    UniqueGdi<HBRUSH> titleBrush(CreateSolidBrush(RGB(216, 222, 233)));
    SetBkMode(dc.get(), TRANSPARENT);
    const auto surface = gdi::GetBitmapSurface(bitmap.get());
    int y = 0;
    for (const PanelView& panel : panels) {
      RECT bar{0, y, panelWidth, y + kTitleHeight};
      FillRect(dc.get(), &bar, titleBrush.get());
      RECT text{4, y, panelWidth - 4, y + kTitleHeight};
      DrawTextW(dc.get(), panel.title.c_str(), static_cast<int>(panel.title.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
      y += kTitleHeight;
      // A title-only panel takes up its bar and nothing more, so the next panel starts right
      // beneath it.
      if (panel.state == kStateTitleOnly) continue;
      for (const RowView& row : panel.rows) {
        if (row.drawn.pixels) {
          // Rows were drawn at this width into their own bitmaps; they are copied in as they are.
          const gdi::Surface& source = *row.drawn.pixels;
          for (int r = 0; r < std::min(source.height, kRowHeight); ++r)
            for (int x = 0; x < std::min(source.width, panelWidth); ++x)
              surface->at(x, y + r) = source.pixels[static_cast<std::size_t>(r * source.width + x)];
        }
        // Moves down even when the row has no pixels, which leaves a white gap and keeps the later
        // rows in their places.
        y += kRowHeight;
      }
    }
    // Bottom of the z-order first, so the windows on top cover the ones beneath as on a screen.
    for (std::size_t i = tops.size(); i-- > 0;)
      if (const auto& pixels = windows[tops[i]].pixels) Compose(*surface, *pixels, places[i]);
  }
  const auto surface = gdi::GetBitmapSurface(bitmap.get());
  const std::string partial = path + ".partial";
  // The steps run in order and stop at the first failure, so the rename happens only after a
  // complete write. On failure the partial file is removed and an earlier snapshot at path stays
  // as it was.
  if (!surface || !gdi::WritePng(*surface, partial.c_str()) || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    error = "cannot write the snapshot " + path;
    return false;
  }
  return true;
}

}  // namespace vantrel::sidebar
