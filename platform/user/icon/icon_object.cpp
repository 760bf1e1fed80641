/*
 * Keeps the process-wide table of icons and builds the immutable objects in it. Decoded images
 * pass through CreateIconFromDib, which scales colour and mask together, and then RegisterIcon,
 * which settles each pixel's alpha, prepares the premultiplied copy and hands out the handle.
 * FindIcon turns a handle back into a shared reference, which stays usable after DestroyIconObject
 * has removed the handle. Choosing an image from a group is separate and touches no registered
 * icon.
 */
#include "platform/user/icon/icon_object.h"

#include <bit>

#include "platform/base/errors.h"
#include "platform/user/icon/handle_registry.h"
#include "platform/gdi/image/blend.h"
#include "platform/gdi/image/ico_decoder.h"
#include "platform/res/icon_group.h"
#include "platform/user/system.h"

namespace vantrel::icon {
namespace {

using IconRegistry = HandleRegistry<HICON, const IconObject>;

// Never destroyed: icons may be destroyed from other modules while the process exits.
IconRegistry& Icons() {
  // The values run from 0x40000002 to 0x5FFFFFFE; image lists start at 0x60000002, so the two
  // kinds of handle cannot be mixed up.
  static IconRegistry* registry = new IconRegistry(0x40000002u, 0x60000000u);
  return *registry;
}

}  // namespace

HICON RegisterIcon(image::Image color, std::vector<std::uint8_t> mask, bool alpha, bool isIcon, POINT hotspot,
                   bool shared) {
  if (image::CheckSize(color.width, color.height) != image::DecodeStatus::Ok) {
    SetLastError(color.Empty() ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto icon = std::make_shared<IconObject>();
  icon->width = color.width;
  icon->height = color.height;
  icon->isIcon = isIcon;
  icon->hotX = static_cast<DWORD>(hotspot.x);
  icon->hotY = static_cast<DWORD>(hotspot.y);
  icon->shared = shared;
  icon->alpha = alpha;
  icon->mask = std::move(mask);
  // An empty mask becomes all 0 here, which makes every pixel of an icon without alpha opaque.
  icon->mask.resize(color.pixels.size(), 0);
  icon->color = std::move(color.pixels);
  icon->blended.resize(icon->color.size());
  for (std::size_t i = 0; i < icon->color.size(); ++i) {
    std::uint32_t& c = icon->color[i];
    // Masked pixels get alpha 0 but keep their colour, since a masked pixel with colour is one
    // that inverts. For a masked 0x00FFFFFF, `color` keeps 0x00FFFFFF while `blended` gets 0.
    if (!alpha) c = (c & 0x00FFFFFFu) | (icon->mask[i] != 0 ? 0 : 0xFF000000u);
    icon->blended[i] = gdi::Premultiply(c);
  }
  HICON handle = Icons().Insert(std::move(icon));
  if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

HICON CreateIconFromDib(const image::DibImage& dib, int width, int height, bool isIcon, POINT hotspot, bool shared) {
  if (width <= 0) width = dib.color.width;
  if (height <= 0) height = dib.color.height;
  // Checked before resampling, so that an oversized request fails without allocating its pixels.
  if (image::CheckSize(width, height) != image::DecodeStatus::Ok) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  image::Image color = image::Resample(dib.color, width, height);
  // The mask scales with the colour: carried through the same resampling as an image.
  image::Image maskImage{dib.color.width, dib.color.height, {}};
  // Each mask byte is widened to a pixel of value 0 or 1. Resampling picks whole pixels and mixes
  // none, so narrowing back to bytes below loses nothing.
  maskImage.pixels.assign(dib.mask.begin(), dib.mask.end());
  maskImage.pixels.resize(dib.color.pixels.size(), 0);
  maskImage = image::Resample(maskImage, width, height);
  std::vector<std::uint8_t> mask(maskImage.pixels.begin(), maskImage.pixels.end());
  return RegisterIcon(std::move(color), std::move(mask), dib.hasAlpha, isIcon, hotspot, shared);
}

std::shared_ptr<const IconObject> FindIcon(HICON icon) {
  std::shared_ptr<const IconObject> found = Icons().Find(icon);
  if (!found) SetLastError(ERROR_INVALID_CURSOR_HANDLE);
  return found;
}

// Removes a non-shared icon; false when the handle is no icon.
bool DestroyIconObject(HICON icon) {
  std::shared_ptr<const IconObject> found = FindIcon(icon);
  if (!found) return false;
  if (!found->shared) Icons().Remove(icon);
  return true;
}

int LookupIconId(image::Bytes group, int width, int height) {
  const auto entries = res::ParseIconGroup(group.data(), group.size());
  if (!entries || entries->empty()) return 0;
  std::vector<image::IconChoice> choices;
  for (const res::IconGroupEntry& e : *entries) {
    // A colour count of 16 has a bit width of 5 and so gives 4 bits per pixel.
    int bitCount = e.bitCount;
    // Older groups give a colour count instead; 0 there means 256 or more.
    if (bitCount == 0) bitCount = e.colorCount == 0 ? 8 : std::bit_width(static_cast<unsigned>(e.colorCount)) - 1;
    // A stored size of 0 stands for 256. One choice is added per entry in the same order, because
    // the index NearestIcon returns is used on `entries` below.
    choices.push_back({e.width == 0 ? 256 : e.width, e.height == 0 ? 256 : e.height, bitCount});
  }
  const SIZE wanted = DefaultIconSize();
  const int best = image::NearestIcon(choices, width > 0 ? width : wanted.cx, height > 0 ? height : wanted.cy);
  return (*entries)[static_cast<std::size_t>(best)].id;
}

SIZE DefaultIconSize() {
  // Falls back to 32 for a metric that is not positive, so callers get a usable size in both
  // directions.
  const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  return SIZE{cx > 0 ? cx : 32, cy > 0 ? cy : 32};
}

}  // namespace vantrel::icon
