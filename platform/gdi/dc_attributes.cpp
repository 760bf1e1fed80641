// The attributes a DC carries: colours, background mode, text alignment, current position.
#include "platform/gdi/dc_state.h"
#include "platform/gdi/text.h"

namespace {

using vantrel::gdi::detail::DcState;
using vantrel::gdi::detail::FindDc;

// Sets one field of the DC's state under its lock and returns the old value, or failed for a
// bad DC.
template <class T>
T Exchange(HDC handle, T DcState::*field, T value, T failed) {
  // The local shared_ptr keeps the Dc, and with it the mutex, alive until the guard below has
  // unlocked, even if another thread deletes the handle meanwhile.
  auto dc = FindDc(handle);
  if (!dc) return failed;
  std::lock_guard lock(dc->mutex);
  T previous = dc->state.*field;
  dc->state.*field = value;
  return previous;
}

// Exchange without the write; failed should be a value the field cannot hold, or a bad DC looks
// like a real answer.
template <class T>
T Read(HDC handle, T DcState::*field, T failed) {
  auto dc = FindDc(handle);
  if (!dc) return failed;
  std::lock_guard lock(dc->mutex);
  return dc->state.*field;
}

}  // namespace

extern "C" int SetBkMode(HDC dc, int mode) {
  // Checked before Exchange, so a rejected mode leaves the state as it was.
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Exchange(dc, &DcState::bkMode, mode, 0);
}
extern "C" int GetBkMode(HDC dc) { return Read(dc, &DcState::bkMode, 0); }
// The mask keeps the 24 colour bits: 0xFF123456 is stored as 0x123456, and no stored colour can
// equal CLR_INVALID.
extern "C" COLORREF SetBkColor(HDC dc, COLORREF color) { return Exchange(dc, &DcState::bkColor, color & 0xFFFFFFu, CLR_INVALID); }
extern "C" COLORREF GetBkColor(HDC dc) { return Read(dc, &DcState::bkColor, CLR_INVALID); }
extern "C" COLORREF SetTextColor(HDC dc, COLORREF color) {
  return Exchange(dc, &DcState::textColor, color & 0xFFFFFFu, CLR_INVALID);
}
extern "C" COLORREF GetTextColor(HDC dc) { return Read(dc, &DcState::textColor, CLR_INVALID); }
extern "C" COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  return Exchange(dc, &DcState::dcBrushColor, color & 0xFFFFFFu, CLR_INVALID);
}
extern "C" COLORREF GetDCBrushColor(HDC dc) { return Read(dc, &DcState::dcBrushColor, CLR_INVALID); }
extern "C" COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  return Exchange(dc, &DcState::dcPenColor, color & 0xFFFFFFu, CLR_INVALID);
}
extern "C" COLORREF GetDCPenColor(HDC dc) { return Read(dc, &DcState::dcPenColor, CLR_INVALID); }
// Failure is GDI_ERROR here because 0 is a real alignment, the one a new DcState starts with.
extern "C" UINT SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &DcState::textAlign, align, GDI_ERROR); }
extern "C" UINT GetTextAlign(HDC dc) { return Read(dc, &DcState::textAlign, GDI_ERROR); }

extern "C" BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  auto dc = FindDc(handle);
  if (!dc) return FALSE;
  std::lock_guard lock(dc->mutex);
  // Read out before the next line overwrites it; callers that don't need the old point pass null.
  if (previous != nullptr) *previous = dc->state.position;
  dc->state.position = {x, y};
  return TRUE;
}

extern "C" BOOL GetCurrentPositionEx(HDC handle, LPPOINT position) {
  auto dc = FindDc(handle);
  // Unlike MoveToEx, a null pointer fails here, as the point is the only result.
  if (!dc || position == nullptr) return FALSE;
  std::lock_guard lock(dc->mutex);
  *position = dc->state.position;
  return TRUE;
}
