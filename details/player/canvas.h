// The player's off-screen surface: a memory DC with a bitmap of the picture's size, the window it
// is painted into, and the one lock that keeps the frame thread's drawing and the window's
// painting from touching the surface at once. Held briefly: one render, fill or copy at a time,
// never across a frame's wait.
#pragma once

#include <memory>
#include <mutex>

#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/objects.h"
#include "platform/user/user.h"

namespace vantrel::details {

// A memory DC with its own bitmap selected; the previous bitmap goes back before the DC is deleted,
// then the bitmap goes.
class MemorySurface {
 public:
  // Null when the DC or the bitmap cannot be made.
  static std::unique_ptr<MemorySurface> Create(HDC compatibleWith, int width, int height);
  ~MemorySurface();
  MemorySurface(const MemorySurface&) = delete;
  MemorySurface& operator=(const MemorySurface&) = delete;

  HDC dc() const { return dc_.get(); }

 private:
  MemorySurface() = default;
  UniqueGdi<HBITMAP> bitmap_;  // declared first, so deleted after the DC
  UniqueDc dc_;
  HGDIOBJ previous_ = nullptr;
};

class Canvas {
 public:
  // Steps 2 to 5 and 7 of preparing a surface: the window's DC, a compatible memory DC and bitmap,
  // filled with the menu colour. Null when any of them cannot be made.
  static std::shared_ptr<Canvas> Create(HWND window, int width, int height);

  HWND window() const { return window_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Runs draw(dc) with the surface locked.
  template <class Draw>
  auto Locked(Draw&& draw) {
    std::lock_guard lock(mutex_);
    return draw(surface_->dc());
  }
  // Asks for the whole window to be painted again, without erasing.
  void Invalidate() const { InvalidateRect(window_, nullptr, FALSE); }
  // WM_PAINT's one copy of the whole surface.
  BOOL CopyTo(HDC dc) {
    return Locked([&](HDC surface) { return BitBlt(dc, 0, 0, width_, height_, surface, 0, 0, SRCCOPY); });
  }

 private:
  Canvas(HWND window, int width, int height, std::unique_ptr<MemorySurface> surface)
      : window_(window), width_(width), height_(height), surface_(std::move(surface)) {}

  HWND window_;
  int width_;
  int height_;
  std::mutex mutex_;
  std::unique_ptr<MemorySurface> surface_;
};

// Fills a rectangle of dc with a solid colour.
void FillWithColour(HDC dc, const RECT& rect, COLORREF colour);

}  // namespace vantrel::details
