// Selecting, deleting and describing GDI objects.
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/gdi/dc_state.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/raster.h"

namespace vantrel::gdi::detail {
namespace {

// Puts a bitmap into a memory DC and returns the handle it replaces. SelectObject calls this
// holding both SelectionMutex, which guards selectedInto, and the DC's mutex, which guards its
// state. Both refusals come before anything is changed, so a failed selection leaves the DC as it
// was.
HGDIOBJ SelectBitmap(Dc& dc, HBITMAP handle, std::shared_ptr<Bitmap> bitmap) {
  if (!dc.memory) {  // a window DC draws on its window's pixels only
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A permanent bitmap may sit in several DCs at once, so it is neither tested nor marked.
  // Selecting a bitmap again into the DC that already holds it is allowed.
  if (!bitmap->permanent && bitmap->selectedInto != nullptr && bitmap->selectedInto != dc.handle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HGDIOBJ previous = dc.state.bitmapHandle;
  // The old bitmap is released before the new one is marked. When both are the same bitmap, the
  // opposite order would leave it selected but marked free, and DeleteObject would then remove it.
  if (dc.state.bitmap->selectedInto == dc.handle) dc.state.bitmap->selectedInto = nullptr;
  if (!bitmap->permanent) bitmap->selectedInto = dc.handle;
  dc.state.bitmapHandle = handle;
  dc.state.bitmap = std::move(bitmap);
  // A new bitmap is a new surface: clipping starts again from its bounds.
  dc.state.clip = RECT{0, 0, dc.state.bitmap->surface->width, dc.state.bitmap->surface->height};
  return previous;
}

// Copies what GetObject describes into buffer: the size needed with a null buffer, 0 when it
// does not fit.
template <class T>
int Describe(const T& value, int size, LPVOID buffer) {
  if (buffer == nullptr) return static_cast<int>(sizeof(T));
  if (size < static_cast<int>(sizeof(T))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, &value, sizeof(T));
  return static_cast<int>(sizeof(T));
}

// Fills a DIBSECTION for either sort of bitmap, since its first member is the BITMAP that a plain
// bitmap answers with.
int DescribeBitmap(Bitmap& bitmap, int size, LPVOID buffer) {
  DIBSECTION section{};
  section.dsBm.bmType = 0;
  section.dsBm.bmWidth = bitmap.surface->width;
  section.dsBm.bmHeight = bitmap.surface->height;
  section.dsBm.bmWidthBytes = bitmap.surface->width * 4;
  section.dsBm.bmPlanes = 1;
  section.dsBm.bmBitsPixel = 32;
  section.dsBm.bmBits = bitmap.dib ? bitmap.Bits() : nullptr;
  // A DIB section answers a size query with sizeof(DIBSECTION), but a caller whose buffer only has
  // room for a BITMAP still gets that part.
  if (bitmap.dib && (buffer == nullptr || size >= static_cast<int>(sizeof(DIBSECTION)))) {
    section.dsBmih = bitmap.header;
    return Describe(section, size, buffer);
  }
  return Describe(section.dsBm, size, buffer);
}

LOGFONTA ToAnsi(const LOGFONTW& wide) {
  LOGFONTA ansi{};
  // The two structures have the same layout up to the face name, so one copy carries all the
  // fields before it.
  std::memcpy(&ansi, &wide, offsetof(LOGFONTW, lfFaceName));
  std::size_t length = 0;
  while (length < LF_FACESIZE && wide.lfFaceName[length] != 0) ++length;
  std::string name = WideToAnsi(std::u16string_view(wide.lfFaceName, length));
  // At most LF_FACESIZE - 1 bytes are copied into a zeroed structure, so the name always ends in a
  // null.
  std::memcpy(ansi.lfFaceName, name.data(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1));
  return ansi;
}

// Serves both GetObjectW and GetObjectA; `wide` matters for fonts alone, as the other descriptions
// hold no text. A negative size is refused like a bad handle, even with a null buffer.
int GetObjectOf(HGDIOBJ handle, int size, LPVOID buffer, bool wide) {
  std::shared_ptr<GdiObject> object = FindObject(handle);
  if (!object || size < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (object->kind) {
    case ObjectKind::Brush: {
      const auto& brush = static_cast<const Brush&>(*object);
      return Describe(LOGBRUSH{brush.style, brush.color, 0}, size, buffer);
    }
    case ObjectKind::Pen: {
      const auto& pen = static_cast<const Pen&>(*object);
      return Describe(LOGPEN{static_cast<UINT>(pen.style), POINT{pen.width, 0}, pen.color}, size, buffer);
    }
    case ObjectKind::Font: {
      const auto& font = static_cast<const Font&>(*object);
      return wide ? Describe(font.logfont, size, buffer) : Describe(ToAnsi(font.logfont), size, buffer);
    }
    case ObjectKind::Bitmap: {
      auto& bitmap = static_cast<Bitmap&>(*object);
      return DescribeBitmap(bitmap, size, buffer);
    }
    case ObjectKind::Dc: break;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

}  // namespace
}  // namespace vantrel::gdi::detail

extern "C" HGDIOBJ SelectObject(HDC dcHandle, HGDIOBJ handle) {
  using namespace vantrel::gdi::detail;
  auto dc = FindDc(dcHandle);
  if (!dc) return nullptr;
  std::shared_ptr<GdiObject> object = FindObject(handle);
  if (!object) {
    // A COLOR_xxx + 1 value is a brush for FillRect only, as on Windows.
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // SelectionMutex is taken before the DC's mutex; code that needs both must keep this order or
  // risk a deadlock.
  std::lock_guard selection(SelectionMutex());
  std::lock_guard lock(dc->mutex);
  DcState& state = dc->state;
  HGDIOBJ previous = nullptr;
  switch (object->kind) {
    case ObjectKind::Brush:
      // The handle and the shared_ptr change together: the handle is what a later call returns as
      // the previous object, while the pointer keeps the brush alive after its handle is deleted.
      // Pens and fonts work the same way.
      previous = state.brushHandle;
      state.brushHandle = static_cast<HBRUSH>(handle);
      state.brush = std::static_pointer_cast<const Brush>(object);
      return previous;
    case ObjectKind::Pen:
      previous = state.penHandle;
      state.penHandle = static_cast<HPEN>(handle);
      state.pen = std::static_pointer_cast<const Pen>(object);
      return previous;
    case ObjectKind::Font:
      previous = state.fontHandle;
      state.fontHandle = static_cast<HFONT>(handle);
      state.font = std::static_pointer_cast<const Font>(object);
      return previous;
    case ObjectKind::Bitmap:
      return SelectBitmap(*dc, static_cast<HBITMAP>(handle), std::static_pointer_cast<Bitmap>(object));
    case ObjectKind::Dc: break;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

extern "C" BOOL DeleteObject(HGDIOBJ handle) {
  using namespace vantrel::gdi::detail;
  std::shared_ptr<GdiObject> object = FindObject(handle);
  if (!object || object->kind == ObjectKind::Dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (object->permanent) return TRUE;
  if (object->kind == ObjectKind::Bitmap) {
    // The test and the removal share one hold of the mutex, so SelectBitmap cannot mark the bitmap
    // between them.
    std::lock_guard selection(SelectionMutex());
    if (static_cast<Bitmap&>(*object).selectedInto != nullptr) return FALSE;
    RemoveObject(handle);
    return TRUE;
  }
  RemoveObject(handle);
  return TRUE;
}

extern "C" DWORD GetObjectType(HGDIOBJ handle) {
  using namespace vantrel::gdi::detail;
  std::shared_ptr<GdiObject> object = FindObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (object->kind) {
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    // Both sorts of DC share one kind; the memory flag tells them apart.
    case ObjectKind::Dc: return static_cast<const Dc&>(*object).memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

extern "C" HGDIOBJ GetCurrentObject(HDC dcHandle, UINT type) {
  auto dc = vantrel::gdi::detail::FindDc(dcHandle);
  if (!dc) return nullptr;
  // The DC's mutex is enough here, because SelectObject changes these handles while holding it.
  std::lock_guard lock(dc->mutex);
  switch (type) {
    case OBJ_BRUSH: return dc->state.brushHandle;
    case OBJ_PEN: return dc->state.penHandle;
    case OBJ_FONT: return dc->state.fontHandle;
    case OBJ_BITMAP: return dc->memory ? dc->state.bitmapHandle : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

extern "C" int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) {
  return vantrel::gdi::detail::GetObjectOf(handle, size, buffer, true);
}

extern "C" int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  return vantrel::gdi::detail::GetObjectOf(handle, size, buffer, false);
}
