// Decoded images as GDI bitmaps, and bitmaps read back as images.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/image/image.h"
#include "platform/gdi/objects.h"

namespace vantrel::gdi {

// A 32-bit bitmap holding the image's pixels as they are (alpha included): a compatible bitmap,
// or with `dibSection` a bottom-up 32-bit DIB section, as LoadImage's LR_CREATEDIBSECTION gives.
// Null when GDI refuses the size.
UniqueGdi<HBITMAP> CreateBitmapFromImage(const image::Image& image, bool dibSection = false);
// The bitmap's pixels, top row first; false for a bad handle.
bool ReadBitmap(HBITMAP bitmap, image::Image& out);

}  // namespace vantrel::gdi
