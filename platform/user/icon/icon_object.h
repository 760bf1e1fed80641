// What stands behind an HICON, for the drawing and picture code above this layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/user/icon/icon.h"
#include "platform/gdi/image/dib_decoder.h"

namespace vantrel::icon {

// Never changes once made, so any thread may draw it.
struct IconObject {
  int width = 0;
  int height = 0;
  bool isIcon = true;
  DWORD hotX = 0;
  DWORD hotY = 0;
  bool shared = false;
  // The colour's alpha decides what is drawn; otherwise the mask does.
  bool alpha = false;
  // 0xAARRGGBB, straight alpha; without `alpha`, 0xFF where the mask is clear and 0 where set.
  std::vector<std::uint32_t> color;
  // 1 where the AND mask is set.
  std::vector<std::uint8_t> mask;
  // What a source-over blend of the icon looks like: premultiplied, masked pixels clear (those
  // that would invert the screen included).
  std::vector<std::uint32_t> blended;
};

// Builds the object from a colour image and its mask (empty: all clear), and registers it.
// Null with the last error set when the size is past the limits or the handles run out.
HICON RegisterIcon(image::Image color, std::vector<std::uint8_t> mask, bool alpha, bool isIcon = true,
                   POINT hotspot = {}, bool shared = false);
// A decoded icon image as an icon of width x height (0: the image's own), scaled by nearest
// pixel.
HICON CreateIconFromDib(const image::DibImage& dib, int width, int height, bool isIcon = true, POINT hotspot = {},
                        bool shared = false);
// Null (with ERROR_INVALID_CURSOR_HANDLE) for a handle that is not a live icon.
std::shared_ptr<const IconObject> FindIcon(HICON icon);
// Takes the handle away unless the icon is shared; false when it is no icon.
bool DestroyIconObject(HICON icon);

// The RT_ICON id of the group's image nearest to width x height; 0 for a malformed group.
int LookupIconId(image::Bytes group, int width, int height);

// The system's icon size (SM_CXICON x SM_CYICON).
SIZE DefaultIconSize();

}  // namespace vantrel::icon
