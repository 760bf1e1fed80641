// Fonts as FreeType draws them: the face at a pixel size, its Windows-style metrics and glyphs.
//
// One FreeType library serves the process; FreeType objects are not thread-safe, so every call
// into it (loading faces, sizing, rendering) runs under one engine mutex. A sized face keeps the
// glyphs it has rendered, so text drawn again does not reach FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/fonts.h"
#include "platform/gdi/object_types.h"

namespace vantrel::gdi::detail {

struct SizedFace;

// What a font object draws with.
struct FontInstance {
  std::u16string faceName;  // as asked for, or the family found when none was asked
  TEXTMETRICW metrics{};
  int ppem = 0;  // em size in pixels
  bool underline = false;
  bool strikeOut = false;
  int underlineTop = 1;  // pixels below the baseline
  int underlineThickness = 1;
  int strikeOutTop = 0;  // pixels above the baseline of the stroke's top
  int strikeOutThickness = 1;
  std::shared_ptr<SizedFace> sized;  // null when there is no font to draw with
};

// Resolves a LOGFONT to a face file and size; never null.
std::shared_ptr<const FontInstance> ResolveFont(const LOGFONTW& logfont);

// A new font object; null when the handle table is full.
HFONT NewFontHandle(const LOGFONTW& logfont, bool permanent);

// The advance of each code point in pixels.
std::vector<int> Advances(const FontInstance& font, std::u32string_view text);

// Draws the code points with their left edge at x and the baseline at y (surface coordinates),
// each placed at the advance given, blended onto the surface within clip.
void DrawGlyphs(const FontInstance& font, Surface& surface, const RECT& clip, int x, int baseline,
                std::u32string_view text, const std::vector<int>& advances, COLORREF color);

// UTF-16 to code points; an unpaired surrogate becomes U+FFFD. unitOf, when given, gets the
// index of each code point's first unit.
std::u32string ToCodePoints(std::u16string_view text, std::vector<std::size_t>* unitOf = nullptr);
std::u16string ToUtf16(std::u32string_view text);

}  // namespace vantrel::gdi::detail
