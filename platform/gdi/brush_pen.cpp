// Solid brushes and pens.
#include "platform/gdi/object_types.h"

extern "C" HBRUSH CreateBrushIndirect(const LOGBRUSH* logbrush) {
  using namespace vantrel::gdi::detail;
  // Solid and null brushes are the accepted styles; others fail instead of falling back to solid.
  if (logbrush == nullptr || (logbrush->lbStyle != BS_SOLID && logbrush->lbStyle != BS_NULL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto brush = std::make_shared<Brush>();
  brush->style = logbrush->lbStyle;
  // Drops the top byte, leaving the three colour bytes: 0x01FF0000 is stored as 0x00FF0000.
  brush->color = logbrush->lbColor & 0x00FFFFFFu;
  return static_cast<HBRUSH>(InsertObject(std::move(brush)));
}

// Goes through CreateBrushIndirect so the colour is masked in one place.
extern "C" HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH logbrush{BS_SOLID, color, 0};
  return CreateBrushIndirect(&logbrush);
}

extern "C" HPEN CreatePen(int style, int width, COLORREF color) {
  using namespace vantrel::gdi::detail;
  // The pen styles are consecutive, so a range check covers them.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_shared<Pen>();
  pen->style = style;
  // Width 0 is the one-pixel cosmetic pen; the bound keeps a pen's square inside int arithmetic.
  pen->width = width <= 0 ? 1 : (width > 4096 ? 4096 : width);
  pen->color = color & 0x00FFFFFFu;
  return static_cast<HPEN>(InsertObject(std::move(pen)));
}

extern "C" HPEN CreatePenIndirect(const LOGPEN* logpen) {
  if (logpen == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Just the x part of the width counts; y is ignored. CreatePen checks the style and bounds the
  // width.
  return CreatePen(static_cast<int>(logpen->lopnStyle), logpen->lopnWidth.x, logpen->lopnColor);
}
