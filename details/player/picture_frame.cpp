// Rendering a loaded picture at a size of the caller's.
#include "details/player/picture_frame.h"

namespace vantrel::details {

HRESULT RenderPicture(IPicture& picture, HDC dc, int x, int y, int width, int height) {
  OLE_XSIZE_HIMETRIC himetricWidth = 0;
  OLE_YSIZE_HIMETRIC himetricHeight = 0;
  picture.get_Width(&himetricWidth);
  picture.get_Height(&himetricHeight);
  return picture.Render(dc, x, y, width, height, 0, himetricHeight, himetricWidth, -himetricHeight, nullptr);
}

}  // namespace vantrel::details
