// Geometry, colour and GDI handle types shared by drawing and windowing.
#pragma once

#include "platform/base/wintypes.h"

struct POINT {
  LONG x;
  LONG y;
};
using LPPOINT = POINT*;

// Text measuring stores the width in cx and the font's cell height in cy.
struct SIZE {
  LONG cx;
  LONG cy;
};
using LPSIZE = SIZE*;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// 0x00BBGGRR, as on Windows.
using COLORREF = DWORD;
// Each channel is widened before shifting: RGB(0x12, 0x34, 0x56) gives 0x00563412, with the top
// byte zero.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// Its top byte is set, which RGB never produces, so no colour built by RGB equals it.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

using HDC = struct HDC__*;
using HGDIOBJ = void*;
using HBITMAP = struct HBITMAP__*;
using HBRUSH = struct HBRUSH__*;
using HFONT = struct HFONT__*;
using HPEN = struct HPEN__*;
using HRGN = struct HRGN__*;
