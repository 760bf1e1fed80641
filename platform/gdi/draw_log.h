// A record of the drawing calls made through device contexts, for tests and snapshots.
//
// A DC logs only when a log is attached to it: EnableDrawLog gives one DC its own, AttachDrawLog
// lets several DCs share one, and SetSurfaceDrawLog makes every DC later created over a surface
// (a window's DCs from GetDC and BeginPaint) log into the same. Coordinates are logical, as the
// caller passed them, with the DC's origin on its surface beside them. Logs are safe to read while another thread draws.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

namespace vantrel::gdi {

enum class DrawOp { FillRect, FrameRect, Rectangle, LineTo, SetPixel, PatBlt, BitBlt, StretchBlt, AlphaBlend, TextOut, DrawText };
const char* DrawOpName(DrawOp op);

struct DrawCall {
  DrawOp op{};
  // FillRect, FrameRect, Rectangle, PatBlt, DrawText: the rectangle given. LineTo: from (left,
  // top) to (right, bottom). SetPixel: the point. Blits: the destination. TextOut: ExtTextOut's
  // rectangle when given, else the text's cell.
  RECT rect{};
  std::u16string text;   // TextOut, DrawText: as passed (ANSI calls converted)
  std::u16string shown;  // DrawText: the lines as laid out, joined by '\n', prefixes and ellipses applied
  RECT textBox{};        // TextOut, DrawText: the box of the text drawn (for DT_CALCRECT, the result)
  POINT origin{};        // where logical (0, 0) lay on the surface (a child window's DC is offset)
  UINT flags = 0;        // DrawText format, ExtTextOut options, raster operation
  COLORREF textColor = 0;
  COLORREF bkColor = 0;
  int bkMode = 0;
  COLORREF brushColor = CLR_INVALID;  // the brush used, CLR_INVALID for none or a null brush
  COLORREF penColor = CLR_INVALID;    // the pen used, CLR_INVALID for none or a null pen
  std::u16string fontFace;            // text calls: the font's face as asked for
  LONG fontHeight = 0;                // its lfHeight
  LONG fontWeight = 0;
  bool fontItalic = false;
  bool fontUnderline = false;

  std::string TextUtf8() const;
  std::string ShownUtf8() const;
  std::string FontFaceUtf8() const;
};

class DrawLog {
 public:
  void Add(DrawCall call);
  std::vector<DrawCall> Calls() const;
  // The calls of one operation, in order.
  std::vector<DrawCall> Calls(DrawOp op) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<DrawCall> calls_;
};

// The DC's log, created on first use; null for a bad DC.
std::shared_ptr<DrawLog> EnableDrawLog(HDC dc);
// Attaches log (null: none) to the DC; false for a bad DC.
bool AttachDrawLog(HDC dc, std::shared_ptr<DrawLog> log);
// The DC's log, or null when it has none.
std::shared_ptr<DrawLog> GetDrawLog(HDC dc);
// Every DC created over surface from now on logs into log (null: stop).
void SetSurfaceDrawLog(const std::shared_ptr<Surface>& surface, std::shared_ptr<DrawLog> log);

}  // namespace vantrel::gdi
