// IPicture::Render: the HIMETRIC source rectangle mapped onto the picture's pixels and blended
// over the DC.
#include "platform/ole/picture/picture_object.h"
#include "platform/user/icon/icon_object.h"
#include "platform/gdi/image/blend.h"
#include "platform/gdi/surface.h"

namespace vantrel::picture {

STDMETHODIMP PictureObject::Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                   OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                   LPCRECT bounds) {
  (void)bounds;  // only metafiles use it
  if (dc == nullptr || cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0) return E_INVALIDARG;
  if (content_.type == PICTYPE_NONE) return S_OK;

  // The pixels, and what keeps them alive for the call.
  gdi::PixelSource source;
  std::shared_ptr<gdi::Surface> surface;
  std::shared_ptr<const icon::IconObject> icon;
  if (content_.type == PICTYPE_BITMAP) {
    surface = gdi::GetBitmapSurface(content_.bitmap);
    if (!surface) return E_FAIL;
    source = {surface->width, surface->height, surface->pixels.data(), gdi::SourceAlpha::Opaque};
    if (content_.opacity.size() == surface->pixels.size()) {
      source.alpha = gdi::SourceAlpha::Mask;
      source.mask = content_.opacity.data();
    }
  } else if (content_.type == PICTYPE_ICON) {
    icon = icon::FindIcon(content_.icon);
    if (!icon) return E_FAIL;
    source = {icon->width, icon->height, icon->blended.data(), gdi::SourceAlpha::Premultiplied};
  } else {
    return E_UNEXPECTED;
  }

  // HIMETRIC y runs up from the bottom edge: row = (height - y) in pixels from the top.
  const double hmWidth = HimetricWidth(), hmHeight = HimetricHeight();
  // Multiplied before divided, so the whole picture maps to exactly its pixels.
  const double sx = static_cast<double>(xSrc) * source.width / hmWidth;
  const double sw = static_cast<double>(cxSrc) * source.width / hmWidth;
  const double sy = (hmHeight - ySrc) * source.height / hmHeight;
  const double sh = -static_cast<double>(cySrc) * source.height / hmHeight;
  return gdi::BlendPixels(dc, x, y, cx, cy, source, sx, sy, sw, sh) ? S_OK : E_FAIL;
}

}  // namespace vantrel::picture
