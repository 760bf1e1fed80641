// Drawing text: DrawText's formatted layout, TextOut and ExtTextOut.
#pragma once

#include "platform/gdi/gdi_types.h"

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

// Formats text in rect and draws it in the DC's font, text colour and background mode (OPAQUE
// fills behind each line with the background colour).
// - Lines break at CR, LF and CR LF unless DT_SINGLELINE; DT_WORDBREAK also breaks between words
//   at the right edge (a word wider than the rectangle stays whole).
// - DT_VCENTER and DT_BOTTOM place a DT_SINGLELINE line; other text starts at the top.
// - "&x" underlines x and "&&" shows "&", unless DT_NOPREFIX (DT_HIDEPREFIX: no underline).
// - DT_EXPANDTABS expands tabs every 8 average character widths, or every (format >> 8) & 0xFF
//   with DT_TABSTOP (those bits are then not flags).
// - DT_END_ELLIPSIS and DT_WORD_ELLIPSIS end a line too wide with "..." (DT_PATH_ELLIPSIS
//   behaves as DT_END_ELLIPSIS; DT_MODIFYSTRING is ignored).
// - Output is clipped to rect unless DT_NOCLIP. DT_CALCRECT draws nothing and sets rect's right
//   and bottom to the text's extent.
// Returns the height of the text, or with DT_VCENTER/DT_BOTTOM the offset from rect.top to the
// bottom of the text; 0 on failure. A count of -1 means NUL-terminated.
extern "C" int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
// As DrawTextW, the text in the ANSI code page (Windows-1252).
extern "C" int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
// TA_LEFT/RIGHT/CENTER with TA_TOP/BOTTOM/BASELINE; TA_UPDATECP is kept but not acted on.
// GDI_ERROR on failure.
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
extern "C" UINT SetTextAlign(HDC dc, UINT align);
extern "C" UINT GetTextAlign(HDC dc);

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
// One line at (x, y) placed by the text alignment; no prefix, tab or line-break handling.
extern "C" BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
extern "C" BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
// ETO_OPAQUE fills rect with the background colour first, ETO_CLIPPED clips the text to it;
// dx, when given, holds the advance of each character (in UTF-16 units).
extern "C" BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                            const INT* dx);
extern "C" BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                            const INT* dx);
