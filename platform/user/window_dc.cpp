// Device contexts of windows, over the surface of the top-level window: a child draws there with
// its client origin as (0, 0), clipped to its client area within every ancestor's.
#include <algorithm>

#include "platform/base/errors.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/surface.h"
#include "platform/user/internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/window.h"

using namespace vantrel::user::detail;

namespace {

// GetDC(NULL) measures (device caps, text extents); what is drawn on it goes nowhere.
std::shared_ptr<vantrel::gdi::Surface> ScreenSurface() {
  static const auto* surface = new std::shared_ptr<vantrel::gdi::Surface>(std::make_shared<vantrel::gdi::Surface>(1, 1));
  return *surface;
}

// A DC for the window's client area, further clipped to `limit` (client coordinates) if given.
HDC WindowDc(HWND hwnd, const RECT* limit) {
  if (hwnd == nullptr) return vantrel::gdi::CreateSurfaceDC(ScreenSurface(), POINT{0, 0}, RECT{0, 0, 0, 0});
  std::shared_ptr<vantrel::gdi::Surface> surface;
  POINT origin;
  RECT clip;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return nullptr;
    if (window->messageOnly) {  // has no pixels
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    Window* root = RootLocked(state, *window);
    surface = root->surface;
    const POINT rootOrigin = ScreenOriginLocked(state, *root);
    const POINT windowOrigin = ScreenOriginLocked(state, *window);
    origin = POINT{windowOrigin.x - rootOrigin.x, windowOrigin.y - rootOrigin.y};
    clip = RECT{origin.x, origin.y, origin.x + window->rect.right - window->rect.left,
                origin.y + window->rect.bottom - window->rect.top};
    for (const Window* w = window; w->parent != nullptr;) {
      w = FindLocked(state, w->parent);
      const POINT o = ScreenOriginLocked(state, *w);
      const RECT client{o.x - rootOrigin.x, o.y - rootOrigin.y, o.x - rootOrigin.x + w->rect.right - w->rect.left,
                        o.y - rootOrigin.y + w->rect.bottom - w->rect.top};
      Intersect(clip, clip, client);
    }
    if (limit != nullptr) {
      const RECT l{limit->left + origin.x, limit->top + origin.y, limit->right + origin.x, limit->bottom + origin.y};
      Intersect(clip, clip, l);
    }
  }
  return vantrel::gdi::CreateSurfaceDC(std::move(surface), origin, clip);
}

}  // namespace

namespace vantrel::user::detail {

LRESULT EraseBackground(HWND hwnd, HDC dc) {
  HBRUSH brush;
  RECT client;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    const Window* window = FindAnyLocked(state, hwnd);
    if (window == nullptr) return 0;
    brush = window->cls->background;
    client = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  }
  if (brush == nullptr || dc == nullptr) return 0;
  // A class brush may be a system colour index plus one.
  const auto value = reinterpret_cast<ULONG_PTR>(brush);
  if (value <= static_cast<ULONG_PTR>(COLOR_MENUBAR) + 1) brush = GetSysColorBrush(static_cast<int>(value) - 1);
  if (brush == nullptr) return 0;
  FillRect(dc, &client, brush);
  return 1;
}

void EraseUpdate(HWND hwnd) {
  RECT area;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr || !window->erasePending) return;
    window->erasePending = false;
    area = window->update;
  }
  if (HDC dc = WindowDc(hwnd, &area)) {
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    DeleteDC(dc);
  }
}

}  // namespace vantrel::user::detail

extern "C" HDC GetDC(HWND hwnd) { return WindowDc(hwnd, nullptr); }

// There is no non-client area, so the window's DC is its client DC.
extern "C" HDC GetWindowDC(HWND hwnd) { return WindowDc(hwnd, nullptr); }

extern "C" int ReleaseDC(HWND, HDC dc) { return dc != nullptr && DeleteDC(dc) ? 1 : 0; }

extern "C" HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  if (paint == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *paint = PAINTSTRUCT{};
  RECT area{};
  bool erase;
  {
    State& state = TheState();
    const Lock lock(state.mutex);
    Window* window = FindOwnLocked(state, hwnd);
    if (window == nullptr) return nullptr;
    // Taking the update region validates it: a WM_PAINT comes again only for new invalidation.
    if (window->updatePending) area = window->update;
    erase = window->updatePending && window->erasePending;
    window->updatePending = false;
    window->erasePending = false;
  }
  HDC dc = WindowDc(hwnd, &area);
  if (dc == nullptr) return nullptr;
  paint->hdc = dc;
  paint->rcPaint = area;
  // fErase tells the procedure the background is still to be drawn.
  paint->fErase = erase && SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
  return dc;
}

extern "C" BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint == nullptr || paint->hdc == nullptr) return FALSE;
  DeleteDC(paint->hdc);
  return TRUE;
}

namespace vantrel::user {

std::shared_ptr<gdi::Surface> WindowSurface(HWND topLevel) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const Window* window = FindLocked(state, topLevel);
  return window == nullptr ? nullptr : window->surface;
}

}  // namespace vantrel::user
