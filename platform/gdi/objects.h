// GDI objects: stock objects, brushes, pens, bitmaps, and selecting them into device contexts.
#pragma once

#include "platform/base/unique_any.h"
#include "platform/gdi/gdi_types.h"

constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_MEMDC = 10;

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x counts
  COLORREF lopnColor;
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// The file header of a .bmp file: 14 bytes, packed as on disk.
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPFILEHEADER) == 14);

extern "C" HGDIOBJ GetStockObject(int index);
// Stock objects (and the permanent brushes of the windowing layer) survive DeleteObject, which
// answers TRUE for them. A bitmap selected into a DC cannot be deleted (FALSE); a brush, pen or
// font can, and a DC that still holds it keeps drawing with it.
extern "C" BOOL DeleteObject(HGDIOBJ object);
// The previous object of the same kind; null on failure (a bad handle, a bitmap already selected
// into another DC, a bitmap into a window DC).
extern "C" HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

namespace vantrel {

// A brush, pen, font, bitmap or region of the caller's, deleted with the owner.
template <class Handle = HGDIOBJ>
using UniqueGdi = UniqueAny<Handle, DeleteObject>;

// Selects an object into a DC for one scope and puts the previous one back. A failed selection
// (a bitmap already in another DC) puts nothing back: test it with the bool.
class ObjectSelection {
 public:
  ObjectSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ObjectSelection() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
  }
  ObjectSelection(const ObjectSelection&) = delete;
  ObjectSelection& operator=(const ObjectSelection&) = delete;

  explicit operator bool() const { return previous_ != nullptr; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace vantrel
extern "C" HGDIOBJ GetCurrentObject(HDC dc, UINT type);
extern "C" DWORD GetObjectType(HGDIOBJ object);
// LOGFONTW/LOGFONTA, BITMAP (DIBSECTION for a DIB section given the room), LOGBRUSH, LOGPEN.
// A null buffer asks for the size; 0 for a bad handle or a buffer too small.
extern "C" int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
extern "C" int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

extern "C" HBRUSH CreateSolidBrush(COLORREF color);
extern "C" HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
extern "C" HPEN CreatePen(int style, int width, COLORREF color);
extern "C" HPEN CreatePenIndirect(const LOGPEN* pen);

// Bitmaps are 32 bits per pixel whatever the DC (a memory DC's default 1 x 1 bitmap included),
// so a compatible bitmap is never monochrome. One of 0 x 0 gives the stock 1 x 1 bitmap.
extern "C" HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 32-bit BI_RGB only, top-down (negative height) or bottom-up; *bits points at rows in the
// order the header asked for, which the caller may write at any time.
extern "C" HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                    DWORD offset);
// 1 plane of 32 bits per pixel only; bits (top-down rows, may be null) are copied.
extern "C" HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

namespace vantrel::gdi {

// The colours behind the brush values COLOR_xxx + 1 (FillRect, FrameRect, SelectObject cannot
// take those). Set once by the windowing layer, which owns the colour scheme; until then such a
// value is a bad handle.
using SysColorSource = COLORREF (*)(int index);
void SetSysColorSource(SysColorSource source);

// A solid brush that DeleteObject leaves alone, as a stock object (GetSysColorBrush's).
HBRUSH CreatePermanentBrush(COLORREF color);

}  // namespace vantrel::gdi
