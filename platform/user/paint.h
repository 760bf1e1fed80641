// Painting: the update region, WM_PAINT and the device contexts of windows.
//
// A window DC draws on the surface of the window's top-level ancestor (frontend.h), with the
// window's client origin as (0, 0), clipped to its client area within each ancestor's; siblings
// and children are not clipped out. BeginPaint's DC is also clipped to the update rectangle.
// GetDC(NULL) gives a DC for measuring whose drawing goes nowhere; a message-only window has no
// pixels and no DC (null). ReleaseDC and EndPaint delete the DC.
#pragma once

#include <utility>

#include "platform/user/user_types.h"

extern "C" BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
extern "C" BOOL ValidateRect(HWND hwnd, const RECT* rect);
extern "C" BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
extern "C" BOOL UpdateWindow(HWND hwnd);
extern "C" HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
extern "C" BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
extern "C" HDC GetDC(HWND hwnd);
extern "C" HDC GetWindowDC(HWND hwnd);
extern "C" int ReleaseDC(HWND hwnd, HDC dc);

namespace vantrel {

// A DC from GetDC or GetWindowDC, given back with ReleaseDC to the window it came from.
class UniqueWindowDc {
 public:
  UniqueWindowDc() = default;
  UniqueWindowDc(HWND hwnd, HDC dc) : hwnd_(hwnd), dc_(dc) {}
  explicit UniqueWindowDc(HWND hwnd) : UniqueWindowDc(hwnd, GetDC(hwnd)) {}
  UniqueWindowDc(UniqueWindowDc&& other) noexcept
      : hwnd_(other.hwnd_), dc_(std::exchange(other.dc_, nullptr)) {}
  UniqueWindowDc& operator=(UniqueWindowDc&& other) noexcept {
    if (this != &other) {
      reset();
      hwnd_ = other.hwnd_;
      dc_ = std::exchange(other.dc_, nullptr);
    }
    return *this;
  }
  UniqueWindowDc(const UniqueWindowDc&) = delete;
  UniqueWindowDc& operator=(const UniqueWindowDc&) = delete;
  ~UniqueWindowDc() { reset(); }

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }
  void reset() {
    if (HDC dc = std::exchange(dc_, nullptr)) ReleaseDC(hwnd_, dc);
  }

 private:
  HWND hwnd_ = nullptr;
  HDC dc_ = nullptr;
};

}  // namespace vantrel
