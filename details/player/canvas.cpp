// The off-screen surface and its save-surface sibling.
#include "details/player/canvas.h"

#include "platform/gdi/drawing.h"

namespace vantrel::details {

std::unique_ptr<MemorySurface> MemorySurface::Create(HDC compatibleWith, int width, int height) {
  std::unique_ptr<MemorySurface> surface(new MemorySurface);
  surface->dc_.reset(CreateCompatibleDC(compatibleWith));
  if (!surface->dc_) return nullptr;
  // Made from the caller's DC, not the new memory DC, whose initial bitmap is monochrome and would
  // give a monochrome surface.
  surface->bitmap_.reset(CreateCompatibleBitmap(compatibleWith, width, height));
  if (!surface->bitmap_) return nullptr;
  surface->previous_ = SelectObject(surface->dc_.get(), surface->bitmap_.get());
  if (surface->previous_ == nullptr) return nullptr;
  return surface;
}

MemorySurface::~MemorySurface() {
  // A bitmap should not be deleted while selected into a DC, so the old one goes back before the
  // members are destroyed. previous_ is null when Create gave up before selecting.
  if (previous_ != nullptr) SelectObject(dc_.get(), previous_);
}

std::shared_ptr<Canvas> Canvas::Create(HWND window, int width, int height) {
  const UniqueWindowDc windowDc(window);
  if (!windowDc) return nullptr;
  std::unique_ptr<MemorySurface> surface = MemorySurface::Create(windowDc.get(), width, height);
  if (!surface) return nullptr;
  // The menu colour shows through a still picture's transparent pixels.
  const RECT whole{0, 0, width, height};
  // FillRect accepts a system colour index plus one in place of a brush handle; there is no brush
  // to delete.
  FillRect(surface->dc(), &whole, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1)));
  return std::shared_ptr<Canvas>(new Canvas(window, width, height, std::move(surface)));
}

void FillWithColour(HDC dc, const RECT& rect, COLORREF colour) {
  const UniqueGdi<HBRUSH> brush(CreateSolidBrush(colour));
  // Without a brush the rectangle keeps its old pixels.
  if (brush) FillRect(dc, &rect, brush.get());
}

}  // namespace vantrel::details
