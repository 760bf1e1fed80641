// HIMETRIC (0.01 mm) against pixels, at the fixed 96 pixels per inch the platform's screen has:
// 2540 HIMETRIC to the inch. Rounded half away from zero, as MulDiv does.
#pragma once

#include "platform/base/muldiv.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ole/ole_types.h"

namespace vantrel::ole {

constexpr int kHiMetricPerInch = 2540;
constexpr int kPixelsPerInch = 96;

inline SIZEL PixelToHiMetric(SIZE pixels) {
  return {MulDiv(pixels.cx, kHiMetricPerInch, kPixelsPerInch), MulDiv(pixels.cy, kHiMetricPerInch, kPixelsPerInch)};
}

inline SIZE HiMetricToPixel(SIZEL himetric) {
  return {MulDiv(himetric.cx, kPixelsPerInch, kHiMetricPerInch), MulDiv(himetric.cy, kPixelsPerInch, kHiMetricPerInch)};
}

}  // namespace vantrel::ole
