// DrawText, TextOut and ExtTextOut: laying text out and putting its glyphs on the surface.
#include <algorithm>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_layout.h"

namespace vantrel::gdi::detail {
namespace {

// Records the font partly as realised and partly as requested: face name and weight come from the
// instance, while height, italic and underline come from the LOGFONT.
DrawCall TextCall(const Dc& dc, DrawOp op, std::u16string_view text) {
  DrawCall call = dc.NewCall(op);
  const Font& font = *dc.state.font;
  call.text = std::u16string(text);
  call.fontFace = font.instance->faceName;
  call.fontHeight = font.logfont.lfHeight;
  call.fontWeight = font.instance->metrics.tmWeight;
  call.fontItalic = font.logfont.lfItalic != 0;
  call.fontUnderline = font.logfont.lfUnderline != 0;
  return call;
}

// One line of glyphs with its top-left at (x, y) in surface coordinates, and the font's own
// underline and strike-out across it.
void DrawRun(const FontInstance& font, Surface& surface, const RECT& clip, int x, int y, std::u32string text,
             const std::vector<int>& advances, COLORREF color) {
  // A tab has no glyph worth drawing: it is the space up to the next stop.
  std::replace(text.begin(), text.end(), U'\t', U' ');
  // Glyphs and both lines are placed from the baseline, not the top. underlineTop counts downwards
  // from it and strikeOutTop upwards: with y = 100 and an ascent of 13, the baseline is 113 and a
  // strikeOutTop of 4 starts the line at 109.
  const int baseline = y + font.metrics.tmAscent;
  DrawGlyphs(font, surface, clip, x, baseline, text, advances, color);
  // Summed from the advances in use, so the underline also spans expanded tabs and spacing given
  // by the caller.
  int width = 0;
  for (int a : advances) width += a;
  const std::uint32_t pixel = ToPixel(color);
  if (font.underline) {
    RECT line = IntersectRects(RECT{x, baseline + font.underlineTop, x + width,
                                    baseline + font.underlineTop + font.underlineThickness}, clip);
    if (!IsEmptyRect(line)) FillPixels(surface, line, pixel);
  }
  if (font.strikeOut) {
    RECT line = IntersectRects(RECT{x, baseline - font.strikeOutTop, x + width,
                                    baseline - font.strikeOutTop + font.strikeOutThickness}, clip);
    if (!IsEmptyRect(line)) FillPixels(surface, line, pixel);
  }
}

// The two rectangles are in different spaces: logical is shifted by the target's offset here,
// while clip must already be in surface coordinates.
void FillBackground(const Dc& dc, const Target& target, const RECT& logical, const RECT& clip) {
  RECT area = IntersectRects(OffsetRectBy(logical, target.offset), clip);
  if (!IsEmptyRect(area)) FillPixels(*target.surface, area, ToPixel(dc.state.bkColor));
}

// Runs inside WithDrawing, so the DC is locked throughout. The caller's rect is only written with
// DT_CALCRECT.
int DrawTextOn(Dc& dc, const Target& target, std::u16string_view text, LPRECT rect, UINT format) {
  const FontInstance& font = *dc.state.font->instance;
  // Flags are tested on this value, not on format: with DT_TABSTOP, a tab size of 4 sets bit
  // 0x400, which would otherwise read as DT_CALCRECT. LayoutText still gets the raw format because
  // it needs the tab size.
  const UINT flags = EffectiveFlags(format);
  TextLayout layout = LayoutText(text, *rect, format, font);

  DrawCall call = TextCall(dc, DrawOp::DrawText, text);
  // Copied before the DT_CALCRECT branch changes rect, so the log holds the rectangle as it was
  // passed in.
  call.rect = *rect;
  call.flags = format;
  // call.text keeps the caller's string; shown holds the lines as laid out, with prefixes, breaks
  // and ellipses applied.
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    if (i > 0) call.shown.push_back(u'\n');
    call.shown += ToUtf16(layout.lines[i].text);
  }

  if (flags & DT_CALCRECT) {
    rect->right = layout.calculated.right;
    rect->bottom = layout.calculated.bottom;
    call.textBox = layout.calculated;
    Log(dc, std::move(call));
    return layout.returnValue;
  }

  // DT_NOCLIP lifts only the limit to rect. The DC's own clip still applies and keeps the output
  // within the surface.
  const RECT clip = (flags & DT_NOCLIP) ? target.clip : target.Clip(*rect);
  const COLORREF color = dc.state.textColor;
  for (const LayoutLine& line : layout.lines) {
    const int x = line.origin.x + target.offset.x;
    const int y = line.origin.y + target.offset.y;
    // The fill must come before DrawRun or it would cover the glyphs. It spans the width of this
    // line, not that of the rectangle.
    if (dc.state.bkMode == OPAQUE) {
      FillBackground(dc, target,
                     RECT{line.origin.x, line.origin.y, line.origin.x + line.width, line.origin.y + layout.lineHeight},
                     clip);
    }
    DrawRun(font, *target.surface, clip, x, y, line.text, line.advances, color);
    // The prefix underline sits where the font's underline would.
    const int underlineTop = y + font.metrics.tmAscent + font.underlineTop;
    // The mark starts after the advances of all characters before it. With advances 6, 3, 3, 6 and
    // index 1, it runs from x + 6 to x + 9.
    for (std::size_t index : line.underlined) {
      int left = x;
      for (std::size_t i = 0; i < index; ++i) left += line.advances[i];
      RECT mark = IntersectRects(RECT{left, underlineTop, left + line.advances[index],
                                      underlineTop + font.underlineThickness}, clip);
      if (!IsEmptyRect(mark)) FillPixels(*target.surface, mark, ToPixel(color));
    }
  }
  call.textBox = layout.box;
  Log(dc, std::move(call));
  return layout.returnValue;
}

// Places one line by the DC's text alignment. Position and cell stay logical until the target's
// offset is added for drawing, and the log gets the logical values.
BOOL ExtTextOutOn(Dc& dc, const Target& target, int x, int y, UINT options, const RECT* rect, std::u16string_view text,
                  const INT* dx) {
  const FontInstance& font = *dc.state.font->instance;
  std::vector<std::size_t> unitOf;
  std::u32string codes = ToCodePoints(text, &unitOf);
  std::vector<int> advances = Advances(font, codes);
  // dx needs an entry for every UTF-16 unit of text. For a letter, a surrogate pair and a letter,
  // unitOf is 0, 1, 3 and the length is 4, so dx of 7, 5, 5, 7 gives the advances 7, 10, 7.
  if (dx != nullptr) {
    // The caller's advances are per UTF-16 unit; a surrogate pair takes both of its units'.
    for (std::size_t i = 0; i < codes.size(); ++i) {
      std::size_t end = i + 1 < codes.size() ? unitOf[i + 1] : text.size();
      int sum = 0;
      for (std::size_t u = unitOf[i]; u < end; ++u) sum += dx[u];
      advances[i] = sum;
    }
  }
  int width = 0;
  for (int a : advances) width += a;

  const UINT align = dc.state.textAlign;
  int left = x;
  // TA_CENTER (6) contains the TA_RIGHT bit (2), so it is compared as a whole and tested first;
  // otherwise centred text would be right-aligned. With x = 100 and a width of 50, centring gives
  // left = 75 and right alignment gives 50.
  if ((align & TA_CENTER) == TA_CENTER) {
    left = x - width / 2;
  } else if (align & TA_RIGHT) {
    left = x - width;
  }
  int top = y;
  // The same applies here: TA_BASELINE (24) contains the TA_BOTTOM bit (8).
  if ((align & TA_BASELINE) == TA_BASELINE) {
    top = y - font.metrics.tmAscent;
  } else if (align & TA_BOTTOM) {
    top = y - font.metrics.tmHeight;
  }
  const RECT cell{left, top, left + width, top + font.metrics.tmHeight};

  // This fill does not depend on the background mode and also happens with empty text, so a call
  // without characters can be used to paint a rectangle.
  if (rect != nullptr && (options & ETO_OPAQUE)) FillBackground(dc, target, *rect, target.clip);
  RECT clip = (rect != nullptr && (options & ETO_CLIPPED)) ? target.Clip(*rect) : target.clip;
  if (dc.state.bkMode == OPAQUE && !text.empty()) FillBackground(dc, target, cell, clip);
  DrawRun(font, *target.surface, clip, left + target.offset.x, top + target.offset.y, codes, advances,
          dc.state.textColor);

  DrawCall call = TextCall(dc, DrawOp::TextOut, text);
  call.rect = rect != nullptr ? *rect : cell;
  call.textBox = cell;
  call.flags = options;
  Log(dc, std::move(call));
  return TRUE;
}

// The view points into the caller's buffer, which must stay valid for the whole call. Any negative
// count means NUL-terminated, not just -1.
std::u16string_view WideText(LPCWSTR text, int count) {
  if (text == nullptr) return {};
  if (count < 0) return std::u16string_view(text);
  return std::u16string_view(text, static_cast<std::size_t>(count));
}

std::u16string AnsiText(LPCSTR text, int count) {
  if (text == nullptr) return {};
  if (count < 0) return AnsiToWide(text);
  return AnsiToWide(std::string_view(text, static_cast<std::size_t>(count)));
}

}  // namespace
}  // namespace vantrel::gdi::detail

using namespace vantrel::gdi::detail;

// Null text passes only with a count of 0, which lays out an empty string. With -1 there would be
// no terminator to look for, so it is refused.
extern "C" int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (rect == nullptr || (text == nullptr && count != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view view = WideText(text, count);
  return WithDrawing(dc, 0, [&](Dc& d, const Target& target) { return DrawTextOn(d, target, view, rect, format); });
}

extern "C" int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (rect == nullptr || (text == nullptr && count != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string wide = AnsiText(text, count);
  return WithDrawing(dc, 0, [&](Dc& d, const Target& target) { return DrawTextOn(d, target, wide, rect, format); });
}

extern "C" BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                            const INT* dx) {
  if (text == nullptr && count != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The cap keeps the cast from turning a large count into a negative int, which WideText would
  // take as NUL-terminated: 0x80000000 becomes 0x7FFFFFFF.
  std::u16string_view view = WideText(text, static_cast<int>(std::min<UINT>(count, 0x7FFFFFFF)));
  return WithDrawing(dc, FALSE,
                     [&](Dc& d, const Target& target) { return ExtTextOutOn(d, target, x, y, options, rect, view, dx); });
}

extern "C" BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                            const INT* dx) {
  if (text == nullptr && count != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Windows-1252 has one byte per character, each a single UTF-16 unit, so the caller's dx entries
  // per byte still match the converted text.
  std::u16string wide = AnsiText(text, static_cast<int>(std::min<UINT>(count, 0x7FFFFFFF)));
  return WithDrawing(dc, FALSE,
                     [&](Dc& d, const Target& target) { return ExtTextOutOn(d, target, x, y, options, rect, wide, dx); });
}

// Unlike DrawTextW, -1 is refused here rather than read as NUL-terminated; cast to UINT it would
// become 0xFFFFFFFF.
extern "C" BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

extern "C" BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}
