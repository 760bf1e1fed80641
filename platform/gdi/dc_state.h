// What stands behind a device context handle.
//
// A DC is used by one thread at a time on Windows; here each call also takes the DC's mutex, so
// two threads drawing through one DC (or deleting it while another draws) stay well-defined. A
// call that involves two DCs (BitBlt) locks both with std::scoped_lock.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw_log.h"
#include "platform/gdi/object_types.h"

namespace vantrel::gdi::detail {

struct DcState {
  HBRUSH brushHandle = nullptr;
  std::shared_ptr<const Brush> brush;
  HPEN penHandle = nullptr;
  std::shared_ptr<const Pen> pen;
  HFONT fontHandle = nullptr;
  std::shared_ptr<const Font> font;
  HBITMAP bitmapHandle = nullptr;  // memory DCs
  std::shared_ptr<Bitmap> bitmap;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  UINT textAlign = 0;
  POINT position{};  // logical
  POINT viewport{};  // where logical (0, 0) is, relative to the DC's base origin
  RECT clip{};       // surface coordinates, within the surface
};

struct Dc : GdiObject {
  Dc() : GdiObject(ObjectKind::Dc) {}

  std::mutex mutex;
  HDC handle = nullptr;
  bool memory = false;
  std::shared_ptr<Surface> windowSurface;  // window DCs; a memory DC draws on its bitmap
  POINT baseOrigin{};                      // surface position of the logical origin before viewport changes
  DcState state;
  std::vector<DcState> saved;
  std::shared_ptr<DrawLog> log;

  // Under mutex.
  Surface* surface() const { return memory ? state.bitmap->surface.get() : windowSurface.get(); }
  std::shared_ptr<Surface> sharedSurface() const { return memory ? state.bitmap->surface : windowSurface; }
  POINT Offset() const { return {baseOrigin.x + state.viewport.x, baseOrigin.y + state.viewport.y}; }
  COLORREF BrushColor(const Brush& brush) const { return brush.dcBrush ? state.dcBrushColor : brush.color; }
  COLORREF PenColor(const Pen& pen) const { return pen.dcPen ? state.dcPenColor : pen.color; }
  // A call record with the DC's colours filled in; only when logging.
  DrawCall NewCall(DrawOp op) const;
};

std::shared_ptr<Dc> FindDc(HDC handle);

}  // namespace vantrel::gdi::detail
