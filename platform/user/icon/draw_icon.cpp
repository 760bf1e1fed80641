// DrawIconEx: an alpha icon blended over the DC, a masked one ANDed and XORed onto it.
#include "platform/base/errors.h"
#include "platform/gdi/drawing.h"
#include "platform/user/icon/icon_object.h"
#include "platform/gdi/image/blend.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"

namespace {

using namespace vantrel;

// One pass of the icon's pixels (mask or colour) stretched onto the DC with a raster operation.
bool Stretch(HDC dc, int x, int y, int cx, int cy, const icon::IconObject& icon, const std::vector<std::uint32_t>& pixels,
             DWORD rop) {
  const UniqueGdi<HBITMAP> bitmap(CreateBitmap(icon.width, icon.height, 1, 32, pixels.data()));
  if (!bitmap) return false;
  const UniqueDc from(CreateCompatibleDC(nullptr));
  if (!from) return false;
  const ObjectSelection selected(from.get(), bitmap.get());
  return selected && StretchBlt(dc, x, y, cx, cy, from.get(), 0, 0, icon.width, icon.height, rop) != FALSE;
}

}  // namespace

extern "C" BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int cx, int cy, UINT step, HBRUSH flickerFreeBrush,
                           UINT flags) {
  (void)step;  // animated cursors are left out: there is only one frame
  std::shared_ptr<const icon::IconObject> icon = icon::FindIcon(handle);
  if (!icon) return FALSE;
  if ((flags & DI_NORMAL) == 0 || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SIZE standard = icon::DefaultIconSize();
  const bool defaultSize = (flags & DI_DEFAULTSIZE) != 0;
  if (cx == 0) cx = defaultSize ? standard.cx : icon->width;
  if (cy == 0) cy = defaultSize ? standard.cy : icon->height;

  if (flickerFreeBrush != nullptr) {
    const RECT area{x, y, x + cx, y + cy};
    if (FillRect(dc, &area, flickerFreeBrush) == 0) return FALSE;
  }
  const bool withMask = (flags & DI_MASK) != 0, withImage = (flags & DI_IMAGE) != 0;
  if (withMask && withImage && icon->alpha) {
    const gdi::PixelSource source{icon->width, icon->height, icon->blended.data(), gdi::SourceAlpha::Premultiplied};
    return gdi::BlendPixels(dc, x, y, cx, cy, source, 0, 0, icon->width, icon->height) ? TRUE : FALSE;
  }
  if (withMask) {
    // ANDed, the clear pixels must clear every channel so that the colour's XOR sets them whole.
    std::vector<std::uint32_t> mask(icon->mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
      mask[i] = icon->mask[i] != 0 ? 0xFFFFFFFFu : withImage ? 0u : 0xFF000000u;
    if (!Stretch(dc, x, y, cx, cy, *icon, mask, withImage ? SRCAND : SRCCOPY)) return FALSE;
  }
  if (withImage) {
    std::vector<std::uint32_t> color = icon->color;
    if (!withMask)
      for (std::uint32_t& c : color) c |= 0xFF000000u;
    if (!Stretch(dc, x, y, cx, cy, *icon, color, withMask ? SRCINVERT : SRCCOPY)) return FALSE;
  }
  return TRUE;
}

extern "C" BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_COMPAT | DI_DEFAULTSIZE);
}
