/*
 * Stores each image list as one growing run of 32-bit pixels with a parallel run of mask bytes,
 * and draws single images out of it. Both ways of adding describe their transparent pixels in a
 * MaskSource and share Add, which cuts the bitmap into columns and appends them. Drawing copies
 * one image out under the list's mutex, then turns mask, background and style into pixels and
 * opacity for a blend without holding it. Handles resolve to shared references, so a list
 * destroyed during a call lives until that call ends.
 */
#include "platform/user/icon/image_list.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/errors.h"
#include "platform/user/icon/handle_registry.h"
#include "platform/gdi/image/blend.h"
#include "platform/gdi/image/image_bitmap.h"

namespace {

using namespace vantrel;

// The mutex guards pixels, mask, count and background. cx, cy and masked are set before the handle
// is given out and not written afterwards, so they are read without it.
struct ImageList {
  int cx = 0;
  int cy = 0;
  bool masked = false;
  mutable std::mutex mutex;
  // Image i is cx * cy pixels from i * cx * cy on, rows top first.
  std::vector<std::uint32_t> pixels;
  // Kept the same length as `pixels`, also in a list without ILC_MASK, where every byte is 0.
  // Drawing relies on that when it copies both with the same offsets.
  std::vector<std::uint8_t> mask;  // 1: transparent
  int count = 0;
  COLORREF background = CLR_NONE;
};

using ListRegistry = icon::HandleRegistry<HIMAGELIST, ImageList>;
ListRegistry& Lists() {
  // Starts just past the limit of the icon registry, so the two ranges do not overlap.
  static ListRegistry* registry = new ListRegistry(0x60000002u, 0x7C000000u);
  return *registry;
}

std::shared_ptr<ImageList> Find(HIMAGELIST handle) {
  std::shared_ptr<ImageList> list = Lists().Find(handle);
  if (!list) SetLastError(ERROR_INVALID_HANDLE);
  return list;
}

bool MaskSet(std::uint32_t pixel) {
  return std::max({(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF}) >= 0x80;
}

// Which pixels of the bitmap are transparent: set in a mask bitmap, or of a key colour.
struct MaskSource {
  // Borrowed, so the image must outlive the Add call. When set, it takes precedence over the key;
  // with neither, no pixel is transparent.
  const image::Image* bitmap = nullptr;
  std::optional<std::uint32_t> key;  // 0x00RRGGBB
  bool Set(const image::Image& image, int x, int y) const {
    // Pixels beyond the edge of a smaller mask bitmap count as opaque.
    if (bitmap != nullptr) return x < bitmap->width && y < bitmap->height && MaskSet(bitmap->At(x, y));
    return key && (image.At(x, y) & 0x00FFFFFFu) == *key;
  }
};

int Add(HIMAGELIST handle, HBITMAP bitmap, const MaskSource& maskSource) {
  std::shared_ptr<ImageList> list = Find(handle);
  if (!list) return -1;
  image::Image source;
  if (!gdi::ReadBitmap(bitmap, source) || source.width < list->cx) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // The width test above makes this at least 1. Leftover columns are dropped: a bitmap 50 wide in
  // a list of 16-pixel images adds 3 and ignores the last 2 columns.
  const int added = source.width / list->cx;
  // Held for the whole append, so the images of one call get consecutive indices even when other
  // threads add to the same list.
  std::lock_guard lock(list->mutex);
  const std::int64_t perImage = std::int64_t{list->cx} * list->cy;
  // Computed in 64 bits so the product cannot wrap before the comparison. For 16 x 16 images the
  // limit of 33554432 pixels allows 131072 images.
  if ((list->count + std::int64_t{added}) * perImage > icon::kMaxImageListPixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return -1;
  }
  const int first = list->count;
  for (int k = 0; k < added; ++k) {
    for (int y = 0; y < list->cy; ++y) {
      for (int x = 0; x < list->cx; ++x) {
        const int sx = k * list->cx + x;
        const bool inside = y < source.height;
        list->pixels.push_back(inside ? source.At(sx, y) | 0xFF000000u : 0xFF000000u);
        // A list without ILC_MASK stores 0 whatever mask or key colour was passed, so its missing
        // rows are drawn black instead of being transparent.
        list->mask.push_back(list->masked && (!inside || maskSource.Set(source, sx, y)) ? 1 : 0);
      }
    }
  }
  list->count += added;
  return first;
}

}  // namespace

extern "C" HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  (void)grow;  // the list grows as needed
  if (image::CheckSize(cx, cy) != image::DecodeStatus::Ok || initial < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto list = std::make_shared<ImageList>();
  list->cx = cx;
  list->cy = cy;
  list->masked = (flags & ILC_MASK) != 0;
  // `initial` is only a hint, capped at what the pixel limit allows: for 32 x 32 images at most
  // 32768 are reserved, however many are asked for. The count still starts at 0.
  const std::int64_t reserve = std::min<std::int64_t>(initial, icon::kMaxImageListPixels / (std::int64_t{cx} * cy));
  list->pixels.reserve(static_cast<std::size_t>(reserve * cx * cy));
  HIMAGELIST handle = Lists().Insert(std::move(list));
  if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

extern "C" BOOL ImageList_Destroy(HIMAGELIST list) {
  if (Lists().Remove(list)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

extern "C" int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  // Declared at this level because `source` keeps a pointer to it until Add returns.
  image::Image maskBits;
  MaskSource source;
  if (mask != nullptr) {
    if (!gdi::ReadBitmap(mask, maskBits)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    source.bitmap = &maskBits;
  }
  return Add(list, image, source);
}

extern "C" int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  MaskSource source;
  // A COLORREF holds red in its low byte while pixels hold blue there, so the channels are
  // swapped: pure red, 0x000000FF, becomes the key 0x00FF0000.
  source.key = (std::uint32_t{GetRValue(maskColor)} << 16) | (std::uint32_t{GetGValue(maskColor)} << 8) |
               GetBValue(maskColor);
  return Add(list, image, source);
}

extern "C" int ImageList_GetImageCount(HIMAGELIST handle) {
  std::shared_ptr<ImageList> list = Find(handle);
  if (!list) return 0;
  std::lock_guard lock(list->mutex);
  return list->count;
}

extern "C" BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  std::shared_ptr<ImageList> list = Find(handle);
  if (!list || cx == nullptr || cy == nullptr) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

extern "C" COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  std::shared_ptr<ImageList> list = Find(handle);
  if (!list) return CLR_NONE;
  std::lock_guard lock(list->mutex);
  return std::exchange(list->background, color);
}

extern "C" COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
  std::shared_ptr<ImageList> list = Find(handle);
  if (!list) return CLR_NONE;
  std::lock_guard lock(list->mutex);
  return list->background;
}

extern "C" BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style) {
  std::shared_ptr<ImageList> list = Find(handle);
  if (!list) return FALSE;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint8_t> mask;
  COLORREF background;
  {
    // Another thread's Add may reallocate the vectors, so the image is copied out under the lock
    // and the drawing is done on the copy.
    std::lock_guard lock(list->mutex);
    if (index < 0 || index >= list->count) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const std::size_t size = static_cast<std::size_t>(list->cx) * static_cast<std::size_t>(list->cy);
    // Image 2 of a 16 x 16 list covers pixels 512 up to, but not including, 768.
    const std::size_t from = static_cast<std::size_t>(index) * size;
    pixels.assign(list->pixels.begin() + static_cast<std::ptrdiff_t>(from),
                  list->pixels.begin() + static_cast<std::ptrdiff_t>(from + size));
    mask.assign(list->mask.begin() + static_cast<std::ptrdiff_t>(from),
                list->mask.begin() + static_cast<std::ptrdiff_t>(from + size));
    background = list->background;
  }
  // Points into `pixels`, which the branches below may rewrite in place but must not resize.
  // Opaque holds for the mask and image styles; the last branch switches it to Mask.
  gdi::PixelSource source{list->cx, list->cy, pixels.data(), gdi::SourceAlpha::Opaque};
  // Tested first, so ILD_MASK wins when ILD_IMAGE is given too. A list without a mask draws solid
  // black here.
  if ((style & ILD_MASK) != 0) {
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = mask[i] != 0 ? 0xFFFFFFFFu : 0xFF000000u;
  } else if ((style & ILD_IMAGE) == 0) {
    // The mask becomes each pixel's opacity: masked pixels show what is underneath, or the
    // background colour when the list has one and the style does not ask for transparency.
    const bool transparent = (style & ILD_TRANSPARENT) != 0 || background == CLR_NONE;
    const std::uint32_t fill = 0xFF000000u | (std::uint32_t{GetRValue(background)} << 16) |
                               (std::uint32_t{GetGValue(background)} << 8) | GetBValue(background);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const bool set = mask[i] != 0;
      // A masked pixel either takes the fill and stays opaque or gets opacity 0. With a red
      // background and ILD_NORMAL it becomes 0xFFFF0000 with opacity 0xFF; with ILD_TRANSPARENT it
      // keeps its colour and is not drawn.
      if (set && !transparent) pixels[i] = fill;
      mask[i] = set && transparent ? 0 : 0xFF;
    }
    source.alpha = gdi::SourceAlpha::Mask;
    source.mask = mask.data();
  }
  return gdi::BlendPixels(dc, x, y, list->cx, list->cy, source, 0, 0, list->cx, list->cy) ? TRUE : FALSE;
}
