// Icons made from bitmaps, from other icons and from icon resources, and given back as bitmaps.
#include <algorithm>

#include "platform/base/errors.h"
#include "platform/user/icon/icon_object.h"
#include "platform/gdi/image/ico_decoder.h"
#include "platform/gdi/image/image_bitmap.h"

namespace {

using namespace vantrel;

// A mask bitmap is 32 bits here as every bitmap is; a pixel counts as set when it is light.
bool MaskSet(std::uint32_t pixel) {
  // The brightest channel decides, so a coloured pixel can count as set too: 0x000000FF gives 255
  // and is set, while 0x007F7F7F gives 127 and is clear.
  return std::max({(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF}) >= 0x80;
}

// Alpha that is the same everywhere is what any 32-bit bitmap has, not a statement about the icon.
bool AlphaVaries(const image::Image& color) {
  // front() below needs at least one pixel.
  if (color.Empty()) return false;
  const std::uint32_t first = color.pixels.front() >> 24;
  return std::any_of(color.pixels.begin(), color.pixels.end(), [first](std::uint32_t p) { return p >> 24 != first; });
}

// Call this only for a failed decode: the default branch takes every status but the two named, so
// Ok would be reported as ERROR_INVALID_PARAMETER as well.
void SetDecodeError(image::DecodeStatus status) {
  switch (status) {
    case image::DecodeStatus::TooLarge: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
    case image::DecodeStatus::Unsupported: SetLastError(ERROR_NOT_SUPPORTED); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); break;
  }
}

}  // namespace

extern "C" HICON CreateIconIndirect(PICONINFO info) {
  image::Image maskBits;
  if (info == nullptr || !gdi::ReadBitmap(info->hbmMask, maskBits)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  image::Image color;
  std::vector<std::uint8_t> mask;
  bool alpha = false;
  if (info->hbmColor != nullptr) {
    // A mask larger than the colour bitmap is accepted and only its top left part is used. A
    // smaller one is refused, because the loop below reads the mask at every colour coordinate.
    if (!gdi::ReadBitmap(info->hbmColor, color) || maskBits.width < color.width || maskBits.height < color.height) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    mask.resize(color.pixels.size());
    for (int y = 0; y < color.height; ++y)
      for (int x = 0; x < color.width; ++x)
        mask[static_cast<std::size_t>(y * color.width + x)] = MaskSet(maskBits.At(x, y)) ? 1 : 0;
    alpha = AlphaVaries(color);
  } else {
    // A monochrome icon: the AND mask above, the XOR mask (white where set) below.
    const int height = maskBits.height / 2;
    // The halving rounds down: a mask one row high leaves no icon at all, and one of 65 rows gives
    // a 32-row icon whose last mask row is not read.
    if (height == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    image::Allocate(color, maskBits.width, height);
    mask.resize(color.pixels.size());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < color.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * color.width + x);
        mask[at] = MaskSet(maskBits.At(x, y)) ? 1 : 0;
        // The alpha byte stays 0 here because `alpha` is false on this path, and RegisterIcon then
        // fills it in from the mask. A pixel set in both halves ends up masked with white colour,
        // which is the combination that inverts the screen.
        color.pixels[at] = MaskSet(maskBits.At(x, y + height)) ? 0x00FFFFFFu : 0;
      }
  }
  // An icon's hot spot is its centre, whatever the structure says.
  const POINT hotspot = info->fIcon ? POINT{color.width / 2, color.height / 2}
                                    : POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  return icon::RegisterIcon(std::move(color), std::move(mask), alpha, info->fIcon != FALSE, hotspot);
}

// The pixels are copied because the source object is const and may be in use by other holders.
// RegisterIcon's `shared` argument is left at false, so the copy of a shared icon is an ordinary
// one that DestroyIcon really removes.
extern "C" HICON CopyIcon(HICON handle) {
  std::shared_ptr<const icon::IconObject> source = icon::FindIcon(handle);
  if (!source) return nullptr;
  image::Image color{source->width, source->height, source->color};
  return icon::RegisterIcon(std::move(color), source->mask, source->alpha, source->isIcon,
                            POINT{static_cast<LONG>(source->hotX), static_cast<LONG>(source->hotY)});
}

extern "C" BOOL DestroyIcon(HICON handle) { return icon::DestroyIconObject(handle) ? TRUE : FALSE; }

extern "C" BOOL GetIconInfo(HICON handle, PICONINFO info) {
  std::shared_ptr<const icon::IconObject> source = icon::FindIcon(handle);
  if (!source) return FALSE;
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  image::Image mask{source->width, source->height, {}};
  image::Image color{source->width, source->height, source->color};
  mask.pixels.resize(source->color.size());
  for (std::size_t i = 0; i < mask.pixels.size(); ++i) {
    mask.pixels[i] = source->mask[i] != 0 ? 0xFFFFFFFFu : 0xFF000000u;
    // Without alpha, RegisterIcon left masked pixels at alpha 0 and the rest at 0xFF. Making them
    // all 0xFF gives the bitmap uniform alpha, so that CreateIconIndirect, given these bitmaps
    // back, goes by the mask again and does not take the icon for one with alpha.
    if (!source->alpha) color.pixels[i] |= 0xFF000000u;
  }
  UniqueGdi<HBITMAP> maskBitmap = gdi::CreateBitmapFromImage(mask);
  UniqueGdi<HBITMAP> colorBitmap = gdi::CreateBitmapFromImage(color);
  // The structure is filled in only once both bitmaps exist, so a failure leaves it untouched and
  // hands the caller nothing to delete.
  if (!maskBitmap || !colorBitmap) return FALSE;
  info->fIcon = source->isIcon ? TRUE : FALSE;
  info->xHotspot = source->hotX;
  info->yHotspot = source->hotY;
  info->hbmMask = maskBitmap.release();
  info->hbmColor = colorBitmap.release();
  return TRUE;
}

extern "C" HICON CreateIconFromResourceEx(LPBYTE bits, DWORD size, BOOL fIcon, DWORD version, int cx, int cy,
                                          UINT flags) {
  // The size test for cursors belongs here, before the four hot spot bytes are read and cut off
  // below.
  if (bits == nullptr || (version != kIconResourceVersion && version != 0x00020000) || cx < 0 || cy < 0 ||
      (!fIcon && size < 4)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  image::Bytes data(bits, size);
  POINT hotspot{};
  if (!fIcon) {
    // Both words are little-endian: the bytes 05 00 0A 00 give the hot spot (5, 10).
    hotspot = POINT{data[0] | (data[1] << 8), data[2] | (data[3] << 8)};
    data = data.subspan(4);
  }
  image::DibImage dib;
  if (const image::DecodeStatus status = image::DecodeIconImage(data, dib); status != image::DecodeStatus::Ok) {
    SetDecodeError(status);
    return nullptr;
  }
  const SIZE standard = icon::DefaultIconSize();
  const bool defaultSize = (flags & LR_DEFAULTSIZE) != 0;
  // Each dimension is settled by itself: cx = 48 with cy = 0 and no LR_DEFAULTSIZE gives a width
  // of 48 and the image's own height.
  const int width = cx != 0 ? cx : defaultSize ? standard.cx : dib.color.width;
  const int height = cy != 0 ? cy : defaultSize ? standard.cy : dib.color.height;
  // The centre is taken from the final size, not from the decoded image's, so it has to wait until
  // width and height are known.
  if (fIcon) hotspot = POINT{width / 2, height / 2};
  return icon::CreateIconFromDib(dib, width, height, fIcon != FALSE, hotspot);
}

extern "C" HICON CreateIconFromResource(LPBYTE bits, DWORD size, BOOL fIcon, DWORD version) {
  return CreateIconFromResourceEx(bits, size, fIcon, version, 0, 0, LR_DEFAULTSIZE);
}

extern "C" int LookupIconIdFromDirectoryEx(LPBYTE directory, BOOL fIcon, int cx, int cy, UINT flags) {
  (void)flags;
  if (directory == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!fIcon) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  // The count is the little-endian word at offset 4, after which come entries of 14 bytes each. A
  // count of 3 makes the span 6 + 14 * 3 = 48 bytes, all of which the caller's buffer must hold.
  const std::size_t count = directory[4] | (directory[5] << 8);
  const int id = icon::LookupIconId(image::Bytes(directory, 6 + 14 * count), cx, cy);
  if (id == 0) SetLastError(ERROR_INVALID_PARAMETER);
  return id;
}

extern "C" int LookupIconIdFromDirectory(LPBYTE directory, BOOL fIcon) {
  return LookupIconIdFromDirectoryEx(directory, fIcon, 0, 0, LR_DEFAULTCOLOR);
}
