// Device contexts: creation, deletion, saved states, viewport, clipping and device caps.
#include <algorithm>

#include "platform/gdi/dc_state.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/raster.h"

namespace vantrel::gdi::detail {
namespace {

// Saved states are bounded like every other caller-grown list.
constexpr std::size_t kMaxSavedStates = 1024;

// Which log belongs to which surface. The weak pointer keeps this list from prolonging a surface's
// life; the log itself is shared with the DCs. Hold the mutex for any access to the list.
struct SurfaceLogs {
  std::mutex mutex;
  std::vector<std::pair<std::weak_ptr<Surface>, std::shared_ptr<DrawLog>>> logs;
};
SurfaceLogs& TheSurfaceLogs() {
  // Allocated once and not freed, so the list is still usable by code that runs during program
  // exit.
  static SurfaceLogs* logs = new SurfaceLogs;
  return *logs;
}

// Pass a live surface: an expired entry locks to null and would match a null argument.
// CreateSurfaceDC has ruled that out before calling.
std::shared_ptr<DrawLog> SurfaceLog(const std::shared_ptr<Surface>& surface) {
  SurfaceLogs& logs = TheSurfaceLogs();
  std::lock_guard lock(logs.mutex);
  for (auto& [weak, log] : logs.logs) {
    if (weak.lock() == surface) return log;
  }
  return nullptr;
}

RECT SurfaceBounds(const Surface& s) { return {0, 0, s.width, s.height}; }

// Each tool is stored as handle and object together; change both at once or they will disagree.
void DefaultObjects(DcState& state) {
  state.brushHandle = DefaultBrush();
  state.brush = FindAs<const Brush>(state.brushHandle, ObjectKind::Brush);
  state.penHandle = DefaultPen();
  state.pen = FindAs<const Pen>(state.penHandle, ObjectKind::Pen);
  state.fontHandle = DefaultFont();
  state.font = FindAs<const Font>(state.fontHandle, ObjectKind::Font);
}

// Gives the DC its handle. The raw pointer is taken first because the move empties dc.
HDC Register(std::shared_ptr<Dc> dc) {
  Dc* raw = dc.get();
  // Held across the insertion: another thread that finds the new handle at once waits here until
  // the handle field is set.
  std::lock_guard lock(raw->mutex);
  raw->handle = static_cast<HDC>(InsertObject(std::move(dc)));
  return raw->handle;
}

}  // namespace

std::shared_ptr<Dc> FindDc(HDC handle) { return FindAs<Dc>(handle, ObjectKind::Dc); }

// Copies the colours, background mode and origin, so later changes to the DC do not alter a
// recorded call. The caller adds rectangle and flags, and should hold the DC's mutex, as Blit
// does.
DrawCall Dc::NewCall(DrawOp op) const {
  DrawCall call;
  call.op = op;
  call.textColor = state.textColor;
  call.bkColor = state.bkColor;
  call.bkMode = state.bkMode;
  call.origin = Offset();
  return call;
}

}  // namespace vantrel::gdi::detail

namespace vantrel::gdi {

// The clip is given in surface coordinates: it is cut to the surface's bounds and not moved by
// origin.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, RECT clip) {
  using namespace detail;
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_shared<Dc>();
  dc->windowSurface = surface;
  dc->baseOrigin = origin;
  DefaultObjects(dc->state);
  dc->state.clip = IntersectRects(clip, SurfaceBounds(*surface));
  // The log is looked up at creation, and SetSurfaceDrawLog changes just the list, so set a log
  // before making the DC.
  dc->log = SurfaceLog(surface);
  return Register(std::move(dc));
}

// Takes surface, origin and clip under one lock, so they belong together. On a bad handle the
// target is left as it was.
bool GetDcTarget(HDC handle, DcTarget& target) {
  auto dc = detail::FindDc(handle);
  if (!dc) return false;
  std::lock_guard lock(dc->mutex);
  target.surface = dc->sharedSurface();
  target.origin = dc->Offset();
  target.clip = dc->state.clip;
  return true;
}

// Replaces the surface's log, if it had one; a null log just removes it.
void SetSurfaceDrawLog(const std::shared_ptr<Surface>& surface, std::shared_ptr<DrawLog> log) {
  detail::SurfaceLogs& logs = detail::TheSurfaceLogs();
  std::lock_guard lock(logs.mutex);
  // Entries of surfaces that have gone are dropped on the same pass, which keeps the list from
  // growing with dead ones.
  std::erase_if(logs.logs, [&surface](const auto& entry) {
    auto live = entry.first.lock();
    return !live || live == surface;
  });
  if (surface && log) logs.logs.emplace_back(surface, std::move(log));
}

}  // namespace vantrel::gdi

// The argument is ignored. The new DC starts with the default bitmap selected and its clip set to
// that bitmap's bounds.
extern "C" HDC CreateCompatibleDC(HDC) {
  using namespace vantrel::gdi::detail;
  auto dc = std::make_shared<Dc>();
  dc->memory = true;
  DefaultObjects(dc->state);
  dc->state.bitmapHandle = DefaultBitmap();
  dc->state.bitmap = FindAs<Bitmap>(dc->state.bitmapHandle, ObjectKind::Bitmap);
  dc->state.clip = SurfaceBounds(*dc->state.bitmap->surface);
  return Register(std::move(dc));
}

extern "C" BOOL DeleteDC(HDC handle) {
  using namespace vantrel::gdi::detail;
  auto dc = FindDc(handle);
  if (!dc) return FALSE;
  // Removed first, so that later lookups fail. The local shared pointer keeps the DC and its mutex
  // alive until the end.
  RemoveObject(handle);
  // Take the selection mutex before the DC's, as RestoreDC does; the opposite order could
  // deadlock.
  std::lock_guard selection(SelectionMutex());
  std::lock_guard lock(dc->mutex);
  // Frees the bitmap for another DC. Surface DCs made by CreateSurfaceDC start without a bitmap,
  // hence the null test.
  if (dc->state.bitmap && dc->state.bitmap->selectedInto == handle) dc->state.bitmap->selectedInto = nullptr;
  return TRUE;
}

extern "C" int SaveDC(HDC handle) {
  auto dc = vantrel::gdi::detail::FindDc(handle);
  if (!dc) return 0;
  std::lock_guard lock(dc->mutex);
  if (dc->saved.size() >= vantrel::gdi::detail::kMaxSavedStates) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // The new depth is the level to hand to RestoreDC: the first save returns 1, which leaves 0 for
  // failure.
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

extern "C" BOOL RestoreDC(HDC handle, int savedDc) {
  using namespace vantrel::gdi::detail;
  auto dc = FindDc(handle);
  if (!dc) return FALSE;
  std::lock_guard selection(SelectionMutex());
  std::lock_guard lock(dc->mutex);
  const int depth = static_cast<int>(dc->saved.size());
  // Negative values count back from the latest save. At depth 3, -1 gives level 3 and -3 gives
  // level 1, while -4 gives 0 and is refused.
  const int level = savedDc < 0 ? depth + 1 + savedDc : savedDc;
  if (level < 1 || level > depth) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcState restored = dc->saved[static_cast<std::size_t>(level - 1)];
  // A bitmap that is not permanent belongs to one DC at a time. The saved one may have been
  // selected elsewhere since, and then the call fails before anything has changed.
  if (restored.bitmap != dc->state.bitmap) {
    Bitmap& next = *restored.bitmap;
    if (!next.permanent && next.selectedInto != nullptr && next.selectedInto != handle) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Let go of the current bitmap before claiming the restored one, so that selectedInto matches
    // the state set below.
    if (dc->state.bitmap->selectedInto == handle) dc->state.bitmap->selectedInto = nullptr;
    if (!next.permanent) next.selectedInto = handle;
  }
  dc->state = std::move(restored);
  // The restored level and those above it are gone: restoring level 2 of 3 leaves one saved state.
  dc->saved.resize(static_cast<std::size_t>(level - 1));
  return TRUE;
}

extern "C" BOOL SetViewportOrgEx(HDC handle, int x, int y, LPPOINT previous) {
  auto dc = vantrel::gdi::detail::FindDc(handle);
  if (!dc) return FALSE;
  std::lock_guard lock(dc->mutex);
  // Must precede the assignment, or the caller would get the new origin.
  if (previous != nullptr) *previous = dc->state.viewport;
  dc->state.viewport = {x, y};
  return TRUE;
}

extern "C" BOOL GetViewportOrgEx(HDC handle, LPPOINT origin) {
  auto dc = vantrel::gdi::detail::FindDc(handle);
  if (!dc || origin == nullptr) return FALSE;
  std::lock_guard lock(dc->mutex);
  *origin = dc->state.viewport;
  return TRUE;
}

extern "C" BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, LPPOINT previous) {
  auto dc = vantrel::gdi::detail::FindDc(handle);
  if (!dc) return FALSE;
  std::lock_guard lock(dc->mutex);
  if (previous != nullptr) *previous = dc->state.viewport;
  // Moves relative to the current origin: 10 with dx -3 gives 7.
  dc->state.viewport.x += dx;
  dc->state.viewport.y += dy;
  return TRUE;
}

extern "C" int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  using namespace vantrel::gdi::detail;
  auto dc = FindDc(handle);
  if (!dc) return ERROR;
  std::lock_guard lock(dc->mutex);
  // The rectangle is logical and the clip is in surface coordinates: with an offset of 10, left 5
  // becomes 15. Intersecting can just shrink the clip; RestoreDC brings back a wider one.
  dc->state.clip = IntersectRects(dc->state.clip, OffsetRectBy(RECT{left, top, right, bottom}, dc->Offset()));
  return IsEmptyRect(dc->state.clip) ? NULLREGION : SIMPLEREGION;
}

extern "C" int GetClipBox(HDC handle, LPRECT rect) {
  using namespace vantrel::gdi::detail;
  auto dc = FindDc(handle);
  if (!dc || rect == nullptr) return ERROR;
  std::lock_guard lock(dc->mutex);
  // The reverse of IntersectClipRect's shift, giving the box in the caller's logical coordinates.
  POINT offset = dc->Offset();
  *rect = OffsetRectBy(dc->state.clip, POINT{-offset.x, -offset.y});
  return IsEmptyRect(dc->state.clip) ? NULLREGION : SIMPLEREGION;
}

extern "C" int GetDeviceCaps(HDC handle, int index) {
  auto dc = vantrel::gdi::detail::FindDc(handle);
  if (!dc) return 0;
  std::lock_guard lock(dc->mutex);
  // Sizes come from the DC's current surface, so a memory DC reports its selected bitmap's.
  const vantrel::gdi::Surface& surface = *dc->surface();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return surface.width;
    case VERTRES: return surface.height;
    // An inch is 25.4 mm and 96 pixels, so 1920 pixels give 508. Multiplying first keeps the
    // precision that integer division would lose.
    case HORZSIZE: return surface.width * 254 / 960;  // millimetres at 96 dpi
    case VERTSIZE: return surface.height * 254 / 960;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    // The Win32 answer for devices with more than 8 bits per pixel.
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}
