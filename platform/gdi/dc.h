// Device contexts: creation, the state a DC carries, SaveDC/RestoreDC and the device's caps.
#pragma once

#include "platform/base/unique_any.h"
#include "platform/gdi/gdi_types.h"

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Results of the clipping calls.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 1;
constexpr int RC_STRETCHBLT = 0x800;
constexpr int RC_DI_BITMAP = 0x80;

// A memory DC compatible with the screen whatever dc is (null included); its surface is the
// bitmap selected into it, at first a stock 1 x 1 bitmap.
extern "C" HDC CreateCompatibleDC(HDC dc);
extern "C" BOOL DeleteDC(HDC dc);
// The new depth of the saved-state stack (1 for the first save); 0 on failure.
extern "C" int SaveDC(HDC dc);
// A positive level restores that saved state and drops the ones above; a negative one counts back
// from the latest (-1: the latest). FALSE for a level not on the stack.
extern "C" BOOL RestoreDC(HDC dc, int savedDc);

namespace vantrel {

// A memory DC from CreateCompatibleDC.
using UniqueDc = UniqueAny<HDC, DeleteDC>;

// Saves a DC's state for one scope and restores exactly that level when it ends, whatever the
// scope selected or set meanwhile. A failed save restores nothing.
class SavedDcState {
 public:
  explicit SavedDcState(HDC dc) : dc_(dc), level_(SaveDC(dc)) {}
  ~SavedDcState() {
    if (level_ != 0) RestoreDC(dc_, level_);
  }
  SavedDcState(const SavedDcState&) = delete;
  SavedDcState& operator=(const SavedDcState&) = delete;

  explicit operator bool() const { return level_ != 0; }

 private:
  HDC dc_;
  int level_;
};

}  // namespace vantrel

// Each setter returns the previous value; 0 (SetBkMode, SetTextAlign) or CLR_INVALID (colours) on
// failure.
extern "C" int SetBkMode(HDC dc, int mode);
extern "C" int GetBkMode(HDC dc);
extern "C" COLORREF SetBkColor(HDC dc, COLORREF color);
extern "C" COLORREF GetBkColor(HDC dc);
extern "C" COLORREF SetTextColor(HDC dc, COLORREF color);
extern "C" COLORREF GetTextColor(HDC dc);
extern "C" COLORREF SetDCBrushColor(HDC dc, COLORREF color);
extern "C" COLORREF GetDCBrushColor(HDC dc);
extern "C" COLORREF SetDCPenColor(HDC dc, COLORREF color);
extern "C" COLORREF GetDCPenColor(HDC dc);

extern "C" BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
extern "C" BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);

// Logical (0, 0) sits at the viewport origin (device coordinates); only MM_TEXT mapping exists.
extern "C" BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
extern "C" BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
extern "C" BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);

// Clipping is one rectangle per DC: IntersectClipRect narrows it (SaveDC/RestoreDC keep it),
// GetClipBox reads it back in logical coordinates.
extern "C" int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
extern "C" int GetClipBox(HDC dc, LPRECT rect);

// LOGPIXELSX/Y 96, BITSPIXEL 32, PLANES 1, HORZRES/VERTRES the size of the DC's surface; 0 for
// an index not kept or a bad DC.
extern "C" int GetDeviceCaps(HDC dc, int index);
