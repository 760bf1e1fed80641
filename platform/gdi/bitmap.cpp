// Bitmaps: compatible bitmaps, DIB sections and their pixels.
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gdi/object_types.h"

namespace vantrel::gdi::detail {
namespace {

// Bitmaps grow from caller-given sizes: a side past this or an area past kMaxPixels fails
// (ERROR_NOT_ENOUGH_MEMORY) instead of trying to allocate it.
constexpr LONG kMaxSide = 32768;
// This is 33,554,432 pixels, or 128 MiB at four bytes each. A bitmap of 8192 by 4096 is exactly at
// the bound and passes; one more row fails.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 25;

// Sets the last error itself, so callers just return null. Zero sides fail here too:
// CreateCompatibleBitmap and CreateBitmap take them out beforehand, while CreateDIBSection lets
// them arrive and fails.
bool SizeAllowed(LONG width, LONG height) {
  if (width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (width > kMaxSide || height > kMaxSide || std::int64_t{width} * height > kMaxPixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

HBITMAP Insert(std::shared_ptr<Bitmap> bitmap) { return static_cast<HBITMAP>(InsertObject(std::move(bitmap))); }

// Row y lands at height - 1 - y, so with three rows, row 0 goes to 2 and row 1 stays. The flip is
// its own inverse, which lets PixelAccess use it in both directions. The two buffers must not
// overlap.
void CopyRowsFlipped(const std::uint32_t* from, std::uint32_t* to, int width, int height) {
  for (int y = 0; y < height; ++y) {
    std::memcpy(to + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width),
                from + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                static_cast<std::size_t>(width) * sizeof(std::uint32_t));
  }
}

}  // namespace

// A bottom-up bitmap keeps its pixels twice: bottomUpRows, and the top-down surface that drawing
// uses. Construction refreshes the surface from the rows. A null bitmap is allowed and makes both
// ends do nothing.
PixelAccess::PixelAccess(std::shared_ptr<Bitmap> bitmap, bool writes) : bitmap_(std::move(bitmap)), writes_(writes) {
  // Test the member here, since the parameter has been moved from.
  if (bitmap_ && bitmap_->bottomUp) {
    Surface& s = *bitmap_->surface;
    CopyRowsFlipped(bitmap_->bottomUpRows.data(), s.pixels.data(), s.width, s.height);
  }
}

PixelAccess::~PixelAccess() {
  // Drawing reaches the rows when the access ends, so it must outlive the drawing. Without writes
  // the rows stay untouched.
  if (bitmap_ && bitmap_->bottomUp && writes_) {
    Surface& s = *bitmap_->surface;
    CopyRowsFlipped(s.pixels.data(), bitmap_->bottomUpRows.data(), s.width, s.height);
  }
}

}  // namespace vantrel::gdi::detail

namespace vantrel::gdi {

// A top-down bitmap gives its live surface. A bottom-up one gives a snapshot, so changes to it do
// not reach the bitmap.
std::shared_ptr<Surface> GetBitmapSurface(HBITMAP handle) {
  auto bitmap = detail::FindAs<detail::Bitmap>(handle, detail::ObjectKind::Bitmap);
  if (!bitmap) return nullptr;
  if (!bitmap->bottomUp) return bitmap->surface;
  detail::PixelAccess access(bitmap, false);
  return std::make_shared<Surface>(*bitmap->surface);
}

}  // namespace vantrel::gdi

extern "C" HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  using namespace vantrel::gdi::detail;
  (void)dc;  // every DC is 32 bits per pixel
  // A zero side yields the shared default bitmap instead of an error; a negative one goes on to
  // SizeAllowed and fails.
  if (width == 0 || height == 0) return DefaultBitmap();
  if (!SizeAllowed(width, height)) return nullptr;
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->surface = std::make_shared<vantrel::gdi::Surface>(width, height);
  // A new compatible bitmap is black, as the screen's are.
  std::fill(bitmap->surface->pixels.begin(), bitmap->surface->pixels.end(), 0xFF000000u);
  return Insert(std::move(bitmap));
}

extern "C" HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  using namespace vantrel::gdi::detail;
  if (planes != 1 || bitsPerPixel != 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) return DefaultBitmap();
  if (!SizeAllowed(width, height)) return nullptr;
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->surface = std::make_shared<vantrel::gdi::Surface>(width, height);
  // The caller's buffer must hold width * height * 4 bytes, top row first; 32-bit rows need no
  // padding.
  if (bits != nullptr) std::memcpy(bitmap->surface->pixels.data(), bits, bitmap->surface->pixels.size() * 4);
  return Insert(std::move(bitmap));
}

extern "C" HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                    DWORD offset) {
  using namespace vantrel::gdi::detail;
  (void)dc;
  (void)offset;
  // Cleared before the checks, so that every failure leaves the caller with null.
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || section != nullptr || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // The smallest LONG is refused because negating it below would overflow. A longer header is
  // accepted, but just its BITMAPINFOHEADER part is read.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 32 || h.biCompression != BI_RGB ||
      h.biHeight == std::numeric_limits<LONG>::min()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const LONG width = h.biWidth;
  // The sign carries the row order: -480 means 480 rows top-down, 480 means the same number
  // bottom-up.
  const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (!SizeAllowed(width, height)) return nullptr;

  auto bitmap = std::make_shared<Bitmap>();
  bitmap->dib = true;
  bitmap->surface = std::make_shared<vantrel::gdi::Surface>(width, height);
  bitmap->bottomUp = h.biHeight > 0;
  if (bitmap->bottomUp) bitmap->bottomUpRows.assign(bitmap->surface->pixels.size(), 0);
  bitmap->header = h;
  // The stored header describes what was really kept: the base header size and the computed image
  // size, 1,228,800 bytes for 640 by 480.
  bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
  bitmap->header.biSizeImage = static_cast<DWORD>(bitmap->surface->pixels.size() * 4);
  // Fetch the address before the move empties the pointer. It is handed out below once the
  // insertion has succeeded.
  void* address = bitmap->Bits();
  HBITMAP handle = Insert(std::move(bitmap));
  if (handle != nullptr && bits != nullptr) *bits = address;
  return handle;
}
