// Owners for the GDI handles that the imaging code makes for a moment or keeps.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"

namespace vantrel::gdi {

struct DeleteGdiObject {
  void operator()(void* object) const { DeleteObject(object); }
};
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteGdiObject>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, DeleteGdiObject>;

// A memory DC with one bitmap selected into it for the owner's lifetime; the DC's own bitmap
// goes back in before the DC is deleted, so the bitmap can be deleted afterwards.
class MemoryDc {
 public:
  explicit MemoryDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
    if (dc_ != nullptr) previous_ = SelectObject(dc_, bitmap);
  }
  ~MemoryDc() {
    if (dc_ == nullptr) return;
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;

  // False when the DC could not be made or the bitmap not selected (it is in another DC).
  explicit operator bool() const { return dc_ != nullptr && previous_ != nullptr; }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace vantrel::gdi
