// DrawText's layout: prefixes, tabs, line and word breaks, ellipses and placement in the
// rectangle, computed from the font's advances before anything is drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/font_face.h"
#include "platform/gdi/text.h"

namespace vantrel::gdi::detail {

struct LayoutLine {
  std::u32string text;        // as drawn: prefixes removed, tabs as U+0009, ellipsis appended
  std::vector<int> advances;  // per code point, tabs expanded
  int width = 0;
  std::vector<std::size_t> underlined;  // indices in text of characters that followed a '&'
  POINT origin{};                       // logical top-left
};

struct TextLayout {
  std::vector<LayoutLine> lines;
  int lineHeight = 0;
  RECT box{};            // the union of the lines' boxes
  int returnValue = 0;   // what DrawText answers
  RECT calculated{};     // the rectangle DT_CALCRECT writes back
};

// The flags of format that are flags: with DT_TABSTOP, bits 8 to 15 are the tab size instead.
constexpr UINT EffectiveFlags(UINT format) { return (format & DT_TABSTOP) ? (format & ~0xFF00u) : format; }

TextLayout LayoutText(std::u16string_view text, const RECT& rect, UINT format, const FontInstance& font);

}  // namespace vantrel::gdi::detail
