#include "platform/gdi/font_face.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/base/utf8.h"
#include "platform/base/wstring.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/font_lookup.h"
#include "platform/gdi/raster.h"
#include FT_TRUETYPE_TABLES_H

namespace vantrel::gdi::detail {
namespace {

// lfHeight 0 asks for the default size: a 16-pixel cell.
constexpr LONG kDefaultCellHeight = 16;
// The em sizes a font may have, in 1/64 pixel; requests beyond are clamped, so no size overflows
// the metrics.
constexpr std::int64_t kMinPpem64 = 64;
constexpr std::int64_t kMaxPpem64 = 2048 * 64;

// units * ppem / unitsPerEm, rounded half away from zero.
LONG Scale(std::int64_t units, std::int64_t ppem, std::int64_t unitsPerEm) {
  std::int64_t v = units * ppem;
  return static_cast<LONG>(v >= 0 ? (v + unitsPerEm / 2) / unitsPerEm : -((-v + unitsPerEm / 2) / unitsPerEm));
}

// The vertical design metrics Windows sizes fonts by: the OS/2 table's Windows ascent and
// descent, the horizontal header's for the external leading.
struct DesignMetrics {
  std::int64_t unitsPerEm = 2048;
  std::int64_t ascent = 1854;
  std::int64_t descent = 434;
  std::int64_t lineGap = 67;
  std::int64_t typoAscent = 1854;
  std::int64_t typoDescent = 434;
  std::int64_t averageWidth = 904;
  std::int64_t maxAdvance = 4096;
  std::int64_t underlinePosition = -217;
  std::int64_t underlineThickness = 150;
  std::int64_t strikeOutPosition = 530;
  std::int64_t strikeOutSize = 102;
  bool fixedPitch = false;
};

// The average width as Windows reports it: the lower-case letters and the space weighted by how
// often they occur in English text (the OS/2 table's original definition of xAvgCharWidth; newer
// fonts average all their glyphs instead, which makes text look wider than it lays out). 0 when
// the face lacks one of them.
int WeightedAverageWidth(FT_Face face) {
  static constexpr int kWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                       56, 56, 17, 4,  49, 56, 71, 31, 10, 18, 3, 18, 2};
  constexpr int kSpaceWeight = 166;
  std::int64_t sum = 0;
  for (int i = 0; i <= 26; ++i) {
    const FT_ULong code = i < 26 ? static_cast<FT_ULong>('a' + i) : ' ';
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return 0;
    sum += (i < 26 ? kWeights[i] : kSpaceWeight) * face->glyph->metrics.horiAdvance;
  }
  return static_cast<int>(sum / 1000);
}

DesignMetrics ReadDesign(LoadedFace& loaded) {
  FT_Face face = loaded.face.get();
  DesignMetrics d;
  d.unitsPerEm = std::max<std::int64_t>(face->units_per_EM, 16);
  d.ascent = face->ascender;
  d.descent = -face->descender;
  d.typoAscent = face->ascender;
  d.typoDescent = -face->descender;
  d.lineGap = std::max<std::int64_t>(face->height - (face->ascender - face->descender), 0);
  d.maxAdvance = face->max_advance_width;
  d.underlinePosition = face->underline_position;
  d.underlineThickness = face->underline_thickness;
  d.fixedPitch = FT_IS_FIXED_WIDTH(face);
  d.averageWidth = d.unitsPerEm / 2;
  d.strikeOutPosition = d.ascent / 4;
  d.strikeOutSize = d.underlineThickness;
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
    d.typoAscent = hhea->Ascender;
    d.typoDescent = -hhea->Descender;
    d.lineGap = hhea->Line_Gap;
  }
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      d.ascent = os2->usWinAscent;
      d.descent = os2->usWinDescent;
    }
    if (os2->xAvgCharWidth > 0) d.averageWidth = os2->xAvgCharWidth;
    if (os2->yStrikeoutSize > 0) {
      d.strikeOutPosition = os2->yStrikeoutPosition;
      d.strikeOutSize = os2->yStrikeoutSize;
    }
  }
  if (loaded.averageWidth < 0) loaded.averageWidth = WeightedAverageWidth(face);
  if (loaded.averageWidth > 0) d.averageWidth = loaded.averageWidth;
  if (d.ascent + d.descent <= 0) {
    d.ascent = d.unitsPerEm * 4 / 5;
    d.descent = d.unitsPerEm / 5;
  }
  return d;
}

// The em in 1/64 pixel. A cell height scales the font so that its Windows ascent plus descent
// comes to the cell, which may make the em fractional; asking again with the cell height that
// comes out gives the same font.
std::int64_t Ppem64For(LONG lfHeight, const DesignMetrics& d) {
  std::int64_t height = lfHeight == 0 ? kDefaultCellHeight : lfHeight;
  std::int64_t ppem64;
  if (height < 0) {
    ppem64 = -height * 64;  // the character height is the em
  } else {
    ppem64 = (height * d.unitsPerEm * 64 + (d.ascent + d.descent) / 2) / (d.ascent + d.descent);
  }
  return std::clamp(ppem64, kMinPpem64, kMaxPpem64);
}

void FillMetrics(FontInstance& font, const LOGFONTW& lf, const DesignMetrics& d, std::int64_t ppem64) {
  TEXTMETRICW& tm = font.metrics;
  // Scale(units, ppem, upm) with the em in 1/64 pixel.
  const std::int64_t ppem = ppem64;
  const std::int64_t upm = d.unitsPerEm * 64;
  tm.tmAscent = Scale(d.ascent, ppem, upm);
  tm.tmDescent = Scale(d.descent, ppem, upm);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  const LONG em = static_cast<LONG>((ppem64 + 32) / 64);
  tm.tmInternalLeading = std::max<LONG>(tm.tmHeight - em, 0);
  std::int64_t external = d.lineGap - ((d.ascent + d.descent) - (d.typoAscent + d.typoDescent));
  tm.tmExternalLeading = std::max<LONG>(Scale(external, ppem, upm), 0);
  tm.tmAveCharWidth = std::max<LONG>(Scale(d.averageWidth, ppem, upm), 1);
  tm.tmMaxCharWidth = std::max<LONG>(Scale(d.maxAdvance, ppem, upm), tm.tmAveCharWidth);
  tm.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000);
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmPitchAndFamily = static_cast<BYTE>((d.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                          (d.fixedPitch ? FF_MODERN : FF_SWISS));
  tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;

  font.ppem = em;
  font.underlineThickness = std::max<LONG>(Scale(d.underlineThickness, ppem, upm), 1);
  // The post table gives the stroke's centre; keep the line below the baseline and inside the cell.
  LONG centre = Scale(-d.underlinePosition, ppem, upm);
  font.underlineTop = std::clamp<LONG>(centre - font.underlineThickness / 2, 1,
                                       std::max<LONG>(tm.tmDescent - font.underlineThickness, 1));
  font.strikeOutThickness = std::max<LONG>(Scale(d.strikeOutSize, ppem, upm), 1);
  font.strikeOutTop = Scale(d.strikeOutPosition, ppem, upm) + font.strikeOutThickness / 2;
}

std::u16string FaceNameOf(const LOGFONTW& lf) {
  std::size_t length = 0;
  while (length < LF_FACESIZE && lf.lfFaceName[length] != 0) ++length;
  return std::u16string(lf.lfFaceName, length);
}

}  // namespace

std::shared_ptr<const FontInstance> ResolveFont(const LOGFONTW& lf) {
  auto font = std::make_shared<FontInstance>();
  font->faceName = FaceNameOf(lf);
  font->underline = lf.lfUnderline != 0;
  font->strikeOut = lf.lfStrikeOut != 0;
  const LONG weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  const bool italic = lf.lfItalic != 0;

  std::optional<FaceFile> file = LookupFace(font->faceName, weight, italic);
  if (font->faceName.empty()) font->faceName = Utf8ToWide(file ? file->family : SubstituteFamily(u""));

  FontEngine& engine = FontEngine::Instance();
  std::lock_guard lock(engine.mutex());
  std::shared_ptr<LoadedFace> loaded = file ? engine.LoadFace(file->path, file->index) : nullptr;
  DesignMetrics design = loaded ? ReadDesign(*loaded) : DesignMetrics{};
  std::int64_t ppem64 = Ppem64For(lf.lfHeight, design);
  FillMetrics(*font, lf, design, ppem64);
  if (loaded) {
    bool embolden = weight >= FW_SEMIBOLD && !file->bold;
    bool oblique = italic && !file->italic;
    font->sized = engine.Sized(loaded, static_cast<int>(ppem64), embolden, oblique);
  }
  return font;
}

HFONT NewFontHandle(const LOGFONTW& logfont, bool permanent) {
  auto font = std::make_shared<Font>();
  font->logfont = logfont;
  font->instance = ResolveFont(logfont);
  font->permanent = permanent;
  return static_cast<HFONT>(InsertObject(std::move(font)));
}

std::vector<int> Advances(const FontInstance& font, std::u32string_view text) {
  std::vector<int> advances(text.size(), font.metrics.tmAveCharWidth);
  if (!font.sized) return advances;
  FontEngine& engine = FontEngine::Instance();
  std::lock_guard lock(engine.mutex());
  Glyph scratch;
  for (std::size_t i = 0; i < text.size(); ++i) advances[i] = engine.GlyphOf(*font.sized, text[i], scratch).advance;
  return advances;
}

void DrawGlyphs(const FontInstance& font, Surface& surface, const RECT& clip, int x, int baseline,
                std::u32string_view text, const std::vector<int>& advances, COLORREF color) {
  if (!font.sized) return;
  FontEngine& engine = FontEngine::Instance();
  std::lock_guard lock(engine.mutex());
  Glyph scratch;
  int pen = x;
  for (std::size_t i = 0; i < text.size() && pen < clip.right; ++i) {
    const Glyph& glyph = engine.GlyphOf(*font.sized, text[i], scratch);
    if (glyph.width > 0 && glyph.height > 0) {
      BlendCoverage(surface, clip, pen + glyph.left, baseline - glyph.top, glyph.width, glyph.height,
                    glyph.coverage.data(), glyph.width, color);
    }
    pen += i < advances.size() ? advances[i] : glyph.advance;
  }
}

std::u32string ToCodePoints(std::u16string_view text, std::vector<std::size_t>* unitOf) {
  std::u32string out;
  out.reserve(text.size());
  if (unitOf) unitOf->clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (unitOf) unitOf->push_back(pos);
    char32_t code = 0;
    utf::DecodeUtf16(text, pos, code);
    out.push_back(code);
  }
  return out;
}

std::u16string ToUtf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  char16_t units[2];
  for (char32_t code : text) {
    std::size_t n = utf::EncodeUtf16(code, units);
    out.append(units, n);
  }
  return out;
}

}  // namespace vantrel::gdi::detail
