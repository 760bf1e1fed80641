/*
 * Turns a string and a rectangle into positioned lines without touching a surface. The text is
 * first rid of its '&' prefixes, then split at line ends, broken between words if asked, measured,
 * and shortened with an ellipsis where too wide. Only then are the lines placed, since centring,
 * right alignment and the union box need final widths. Underline marks travel with the characters
 * through every step, first as one flag per character and then as indices into each line. Tab
 * stops depend on the distance from the left edge, so each line is measured again after it is cut
 * out.
 */
#include "platform/gdi/text_layout.h"

#include <algorithm>

#include "platform/gdi/raster.h"

namespace vantrel::gdi::detail {
namespace {

constexpr char32_t kTab = U'\t';

// underline has one entry per character of text; whatever adds to one must add to the other.
struct Marked {
  std::u32string text;
  std::vector<bool> underline;
};

// "&x" becomes an underlined x, "&&" one '&'; a '&' at the very end goes.
Marked StripPrefixes(const std::u32string& in, UINT flags) {
  Marked out;
  if (flags & DT_NOPREFIX) {
    out.text = in;
    out.underline.assign(in.size(), false);
    return out;
  }
  // DT_HIDEPREFIX still removes the '&' and only drops the mark.
  const bool show = (flags & DT_HIDEPREFIX) == 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != U'&') {
      out.text.push_back(in[i]);
      out.underline.push_back(false);
      continue;
    }
    if (i + 1 == in.size()) break;
    ++i;
    out.text.push_back(in[i]);
    // The character after '&' is taken without a further look, so the second '&' of a pair cannot
    // start another prefix. "&Save && E&xit" becomes "Save & Exit" with S and x marked.
    out.underline.push_back(show && in[i] != U'&');
  }
  return out;
}

struct Paragraph {
  std::u32string text;
  std::vector<bool> underline;
};

// Starts with one paragraph, so empty text still gives one line of full height, and "a\n" gives
// two. With singleLine, CR and LF stay in the text as characters.
std::vector<Paragraph> SplitParagraphs(const Marked& marked, bool singleLine) {
  std::vector<Paragraph> paragraphs(1);
  for (std::size_t i = 0; i < marked.text.size(); ++i) {
    char32_t c = marked.text[i];
    if (!singleLine && (c == U'\r' || c == U'\n')) {
      if (c == U'\r' && i + 1 < marked.text.size() && marked.text[i + 1] == U'\n') ++i;
      paragraphs.emplace_back();
      continue;
    }
    paragraphs.back().text.push_back(c);
    paragraphs.back().underline.push_back(marked.underline[i]);
  }
  return paragraphs;
}

class Measure {
 public:
  Measure(const FontInstance& font, UINT format) : font_(font) {
    const UINT flags = EffectiveFlags(format);
    expandTabs_ = (flags & DT_EXPANDTABS) != 0;
    // Read from the raw format, because EffectiveFlags clears these bits. A size of 4 with an
    // average width of 6 puts the stops 24 pixels apart; a size of 0 falls back to 8.
    int stops = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    if (stops == 0) stops = 8;
    // At least 1, because Advances divides by it.
    tabWidth_ = std::max(stops * static_cast<int>(font.metrics.tmAveCharWidth), 1);
  }

  // Advances of text laid from x = 0: glyph advances, tabs to the next stop.
  std::vector<int> Advances(std::u32string_view text) const {
    std::vector<int> advances = detail::Advances(font_, text);
    if (!expandTabs_) return advances;
    int x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // With stops every 24 pixels, a tab at x = 30 advances (30 / 24 + 1) * 24 - 30 = 18. A tab
      // exactly on a stop moves a whole stop further.
      if (text[i] == kTab) advances[i] = (x / tabWidth_ + 1) * tabWidth_ - x;
      x += advances[i];
    }
    return advances;
  }

 private:
  const FontInstance& font_;
  bool expandTabs_ = false;
  int tabWidth_ = 1;
};

constexpr bool IsSpace(char32_t c) { return c == U' ' || c == kTab; }

LayoutLine MakeLine(const Paragraph& p, std::size_t begin, std::size_t end, const Measure& measure) {
  LayoutLine line;
  line.text = p.text.substr(begin, end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    if (p.underline[i]) line.underlined.push_back(i - begin);
  }
  line.advances = measure.Advances(line.text);
  for (int a : line.advances) line.width += a;
  return line;
}

// Greedy breaking between words: a line ends before the word that would cross the right edge;
// the blanks at the break are dropped; a word wider than the rectangle keeps a line to itself.
void BreakWords(const Paragraph& p, int width, const Measure& measure, std::vector<LayoutLine>& lines) {
  // With 6 pixels per character and a width of 40, "one two three" reaches x = 36 at the last
  // letter of "two"; 42 crosses the edge, so the line ends at the blank after "one" and the next
  // starts at "two".
  const std::vector<int> advances = measure.Advances(p.text);
  const std::size_t n = p.text.size();
  std::size_t start = 0;
  for (;;) {
    std::size_t end = n;
    std::size_t breakAt = std::u32string::npos;
    int x = 0;
    for (std::size_t i = start; i < n; ++i) {
      if (IsSpace(p.text[i])) {
        // Remembers the first blank of a run, so the line ends before all of them. Blanks
        // themselves never force a break, even beyond the edge.
        if (i > start && !IsSpace(p.text[i - 1])) breakAt = i;
      } else if (x + advances[i] > width && breakAt != std::u32string::npos) {
        end = breakAt;
        break;
      }
      // Tabs are measured from the paragraph's start here; the line is measured again below.
      x += advances[i];
    }
    lines.push_back(MakeLine(p, start, end, measure));
    if (end == n) return;
    start = end;
    while (start < n && IsSpace(p.text[start])) ++start;
    if (start == n) return;
  }
}

// Cuts the line so that it and "..." fit the width; "..." alone when nothing else does.
void AddEllipsis(LayoutLine& line, int width, const Measure& measure) {
  const std::u32string dots = U"...";
  const std::vector<int> dotAdvances = measure.Advances(dots);
  int dotsWidth = 0;
  for (int a : dotAdvances) dotsWidth += a;
  std::size_t keep = 0;
  int x = 0;
  while (keep < line.text.size() && x + line.advances[keep] + dotsWidth <= width) x += line.advances[keep++];
  line.text.resize(keep);
  line.advances.resize(keep);
  // Marks on removed characters must go, since DrawTextOn uses each index to look up an advance
  // and would otherwise underline the dots.
  std::erase_if(line.underlined, [keep](std::size_t i) { return i >= keep; });
  line.text += dots;
  line.advances.insert(line.advances.end(), dotAdvances.begin(), dotAdvances.end());
  line.width = x + dotsWidth;
}

}  // namespace

TextLayout LayoutText(std::u16string_view text, const RECT& rect, UINT format, const FontInstance& font) {
  const UINT flags = EffectiveFlags(format);
  const bool singleLine = (flags & DT_SINGLELINE) != 0;
  const int width = rect.right - rect.left;
  const Measure measure(font, format);

  TextLayout layout;
  layout.lineHeight = font.metrics.tmHeight + ((flags & DT_EXTERNALLEADING) ? font.metrics.tmExternalLeading : 0);

  const Marked marked = StripPrefixes(ToCodePoints(text), flags);
  for (const Paragraph& p : SplitParagraphs(marked, singleLine)) {
    // DT_SINGLELINE overrides DT_WORDBREAK.
    if ((flags & DT_WORDBREAK) && !singleLine) {
      BreakWords(p, width, measure, layout.lines);
    } else {
      layout.lines.push_back(MakeLine(p, 0, p.text.size(), measure));
    }
  }
  if (flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (LayoutLine& line : layout.lines) {
      if (line.width > width) AddEllipsis(line, width, measure);
    }
  }

  const int total = layout.lineHeight * static_cast<int>(layout.lines.size());
  int top = rect.top;
  // In a rectangle 30 high, a 16-pixel line starts 7 below the top, and the return value further
  // down is 7 + 16 = 23.
  if (singleLine && (flags & DT_VCENTER)) {
    top = rect.top + (rect.bottom - rect.top - layout.lineHeight) / 2;
  } else if (singleLine && (flags & DT_BOTTOM)) {
    top = rect.bottom - layout.lineHeight;
  }
  int widest = 0;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    LayoutLine& line = layout.lines[i];
    int x = rect.left;
    // DT_CENTER wins over DT_RIGHT. A line wider than the rectangle starts left of it.
    if (flags & DT_CENTER) {
      x = rect.left + (width - line.width) / 2;
    } else if (flags & DT_RIGHT) {
      x = rect.right - line.width;
    }
    line.origin = POINT{x, top + layout.lineHeight * static_cast<int>(i)};
    layout.box = UnionRects(layout.box, RECT{x, line.origin.y, x + line.width, line.origin.y + layout.lineHeight});
    widest = std::max(widest, line.width);
  }
  // Only the widest line and the line count matter here; left and top stay those of rect whatever
  // the alignment.
  layout.calculated = RECT{rect.left, rect.top, rect.left + widest, rect.top + total};
  if (flags & DT_CALCRECT) {
    layout.returnValue = total;
  } else if (singleLine && (flags & (DT_VCENTER | DT_BOTTOM))) {
    layout.returnValue = top + layout.lineHeight - rect.top;
  } else {
    layout.returnValue = total;
  }
  return layout;
}

}  // namespace vantrel::gdi::detail
