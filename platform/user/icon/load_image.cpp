// LoadImage and LoadIcon: bitmaps and icons from a module's resources, shared on request.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/user/icon/icon_object.h"
#include "platform/gdi/image/ico_decoder.h"
#include "platform/gdi/image/image_bitmap.h"
#include "platform/res/resources.h"

namespace {

using namespace vantrel;

// The bytes of one resource, found, loaded and locked in that order. An empty result means the
// lookup or the load failed; no error is set here, so callers just return nullptr and leave
// whatever the resource calls reported.
std::optional<image::Bytes> ResourceBytes(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) return std::nullopt;
  HGLOBAL data = LoadResource(module, found);
  if (data == nullptr) return std::nullopt;
  return image::Bytes(static_cast<const std::uint8_t*>(LockResource(data)), SizeofResource(module, found));
}

// Meant for a status other than Ok: anything that is neither TooLarge nor Unsupported, Ok
// included, ends up as ERROR_INVALID_PARAMETER.
void SetDecodeError(image::DecodeStatus status) {
  SetLastError(status == image::DecodeStatus::TooLarge      ? ERROR_NOT_ENOUGH_MEMORY
               : status == image::DecodeStatus::Unsupported ? ERROR_NOT_SUPPORTED
                                                            : ERROR_INVALID_PARAMETER);
}

HANDLE LoadBitmapResource(HINSTANCE module, LPCWSTR name, int cx, int cy, UINT flags) {
  const std::optional<image::Bytes> bytes = ResourceBytes(module, name, RT_BITMAP);
  if (!bytes) return nullptr;
  image::DibImage dib;
  if (const image::DecodeStatus status = image::DecodeDib(*bytes, image::DibKind::Bitmap, std::nullopt, dib);
      status != image::DecodeStatus::Ok) {
    SetDecodeError(status);
    return nullptr;
  }
  // The two sides fall back separately: cx 0 and cy 32 on a 16 by 16 bitmap gives 16 by 32.
  // LR_DEFAULTSIZE plays no part for bitmaps.
  const int width = cx != 0 ? cx : dib.color.width, height = cy != 0 ? cy : dib.color.height;
  // The size may come straight from the caller, so it is checked before Resample has to produce
  // that many pixels.
  if (image::CheckSize(width, height) != image::DecodeStatus::Ok) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  UniqueGdi<HBITMAP> bitmap =
      gdi::CreateBitmapFromImage(image::Resample(dib.color, width, height), (flags & LR_CREATEDIBSECTION) != 0);
  // Gives the handle up to the caller; without release() the bitmap would be deleted on return.
  return bitmap.release();
}

// An icon takes two lookups: the group resource lists the sizes and yields the id of the best
// match, and that id names the RT_ICON resource holding the pixels.
HANDLE LoadIconResource(HINSTANCE module, LPCWSTR name, int cx, int cy, UINT flags, bool shared) {
  const std::optional<image::Bytes> group = ResourceBytes(module, name, RT_GROUP_ICON);
  if (!group) return nullptr;
  // The size goes in as asked for, zeros included; LR_DEFAULTSIZE is applied later and affects the
  // final size, not this choice.
  const int id = icon::LookupIconId(*group, cx, cy);
  if (id == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::optional<image::Bytes> bits = ResourceBytes(module, MAKEINTRESOURCEW(static_cast<WORD>(id)), RT_ICON);
  if (!bits) return nullptr;
  image::DibImage dib;
  if (const image::DecodeStatus status = image::DecodeIconImage(*bits, dib); status != image::DecodeStatus::Ok) {
    SetDecodeError(status);
    return nullptr;
  }
  const SIZE standard = icon::DefaultIconSize();
  const bool defaultSize = (flags & LR_DEFAULTSIZE) != 0;
  // An explicit size wins, then the standard size if LR_DEFAULTSIZE is set, then the image's own.
  // For a 48 wide image with cx 0, that is 48 without the flag and standard.cx with it.
  const int width = cx != 0 ? cx : defaultSize ? standard.cx : dib.color.width;
  const int height = cy != 0 ? cy : defaultSize ? standard.cy : dib.color.height;
  return icon::CreateIconFromDib(dib, width, height, true, POINT{width / 2, height / 2}, shared);
}

// Shared images, by module, type, name (an ordinal, or the name upper-cased in the ASCII range
// as resource names compare), size asked for and the flags that change what is made.
using SharedKey = std::tuple<HINSTANCE, UINT, WORD, std::u16string, int, int, UINT>;
// The flags that belong in the key. Others, such as LR_SHARED, are masked off so they cannot split
// one image into several entries.
constexpr UINT kShapingFlags = LR_DEFAULTSIZE | LR_CREATEDIBSECTION;

struct SharedImages {
  std::mutex mutex;
  std::map<SharedKey, HANDLE> handles;
};
SharedImages& Shared() {
  static SharedImages* shared = new SharedImages;  // lives as long as the handles it hands out
  return *shared;
}

// Either the ordinal or the text is filled in and the other keeps its empty value. The ordinal
// test has to come first, because an ordinal is not a pointer that can be read. "AppIcon" and
// "APPICON" give the same key.
SharedKey KeyOf(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  std::u16string text;
  WORD ordinal = 0;
  if (IS_INTRESOURCE(name)) {
    ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  } else {
    for (LPCWSTR c = name; *c != 0; ++c) text.push_back(*c >= u'a' && *c <= u'z' ? static_cast<char16_t>(*c - 32) : *c);
  }
  return SharedKey{module, type, ordinal, std::move(text), cx, cy, flags & kShapingFlags};
}

// Bitmaps and icons are tracked in different places, so the type decides where to look. Callers
// hold shared handles and may have destroyed one since it was stored.
bool StillAlive(HANDLE handle, UINT type) {
  if (type == IMAGE_BITMAP) return GetObjectType(handle) == OBJ_BITMAP;
  return icon::FindIcon(static_cast<HICON>(handle)) != nullptr;
}

// Only icons are told that they are shared; a bitmap is made the same way in both cases.
HANDLE Load(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags, bool shared) {
  return type == IMAGE_BITMAP ? LoadBitmapResource(module, name, cx, cy, flags)
                              : LoadIconResource(module, name, cx, cy, flags, shared);
}

}  // namespace

extern "C" HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (name == nullptr || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if ((type != IMAGE_BITMAP && type != IMAGE_ICON) || (flags & LR_LOADFROMFILE) != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (module == nullptr) {
    // The system's own images; there are none here.
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Without LR_SHARED each call makes a new image and the table is neither read nor filled.
  if ((flags & LR_SHARED) == 0) return Load(module, name, type, cx, cy, flags, false);

  SharedImages& cache = Shared();
  const SharedKey key = KeyOf(module, name, type, cx, cy, flags);
  // Held across the load, so two threads asking at once get one handle.
  std::lock_guard lock(cache.mutex);
  if (auto found = cache.handles.find(key); found != cache.handles.end()) {
    if (StillAlive(found->second, type)) return found->second;
    cache.handles.erase(found);
  }
  HANDLE loaded = Load(module, name, type, cx, cy, flags, true);
  // A failed load is not remembered, so the next request tries again.
  if (loaded != nullptr) cache.handles.emplace(key, loaded);
  return loaded;
}

extern "C" HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  // Null and ordinals are not strings, so they pass through unconverted and LoadImageW judges
  // them.
  if (name == nullptr || IS_INTRESOURCE(name))
    return LoadImageW(module, reinterpret_cast<LPCWSTR>(name), type, cx, cy, flags);
  const std::u16string wide = AnsiToWide(name);
  return LoadImageW(module, wide.c_str(), type, cx, cy, flags);
}

extern "C" HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
  // Zero sizes with LR_DEFAULTSIZE ask for the standard icon size, and LR_SHARED makes repeated
  // calls return the same handle while it is alive.
  return static_cast<HICON>(LoadImageW(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

extern "C" HICON LoadIconA(HINSTANCE module, LPCSTR name) {
  return static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
