// Filling, outlines, lines, pixels and bit-block transfers.
//
// Every call is clipped to the DC's clip rectangle and its
// surface. Fills, lines and text draw opaque pixels (alpha 0xFF); blits copy the source's
// pixels with their alpha, as 32-bit DIBs do on Windows. A brush argument may also be a system colour index plus one (COLOR_WINDOW + 1), as
// on Windows; the windowing layer supplies those colours with vantrel::gdi::SetSysColorSource.
#pragma once

#include "platform/gdi/gdi_types.h"

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// FillRect returns nonzero on success, as on Windows (an int there, too).
extern "C" int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
extern "C" int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// The pen's outline of width w inside the rectangle (right and bottom excluded), the DC's brush
// inside the outline.
extern "C" BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// From the current position to (x, y), the end point left out, then (x, y) becomes the current
// position. Dashed styles draw solid.
extern "C" BOOL LineTo(HDC dc, int x, int y);
extern "C" COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// CLR_INVALID outside the clip rectangle.
extern "C" COLORREF GetPixel(HDC dc, int x, int y);

// The DC's brush over the rectangle (PATCOPY, BLACKNESS, WHITENESS, DSTINVERT).
extern "C" BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, NOTSRCCOPY, and the source-less codes of PatBlt. Source
// and destination may be the same DC; overlapping areas copy as if through a buffer.
extern "C" BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Nearest-pixel stretching; a negative width or height on one side mirrors the image.
extern "C" BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight, DWORD rop);

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
// Source over destination with SourceConstantAlpha and, with AC_SRC_ALPHA, the source's own
// premultiplied alpha; stretched as StretchBlt, but negative sizes fail as on Windows.
extern "C" BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
