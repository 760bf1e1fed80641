/*
 * Turns code points into coverage images with FreeType and caches at three levels: opened faces,
 * sized faces and the glyphs of each sized face. Callers hold mutex() while they go from LoadFace
 * to Sized to GlyphOf, since none of these locks by itself. Sized faces of one file share a single
 * FT_Face, so Render switches its size whenever the last glyph came from another size.
 */
#include "platform/gdi/font_engine.h"

#include <algorithm>
#include <cstring>

#include FT_SYNTHESIS_H

namespace vantrel::gdi::detail {

FontEngine& FontEngine::Instance() {
  // Never destroyed: fonts may be released while the process exits.
  static FontEngine* engine = new FontEngine;
  return *engine;
}

FontEngine::FontEngine() {
  FT_Library library = nullptr;
  // On failure library_ stays empty and LoadFace returns null for every file.
  if (FT_Init_FreeType(&library) == 0) library_.reset(library);
}

std::shared_ptr<LoadedFace> FontEngine::LoadFace(const std::string& path, int index) {
  if (!library_) return nullptr;
  auto key = std::make_pair(path, index);
  auto found = faces_.find(key);
  if (found != faces_.end()) return found->second;
  FT_Face face = nullptr;
  std::shared_ptr<LoadedFace> loaded;
  if (FT_New_Face(library_.get(), path.c_str(), index, &face) == 0) {
    loaded = std::make_shared<LoadedFace>();
    // Owned from here on, so dropping loaded on the next line also releases the face.
    loaded->face.reset(face);
    if (!FT_IS_SCALABLE(face)) loaded.reset();  // metrics below need outlines and font units
  }
  faces_.emplace(key, loaded);  // a file that failed is not tried again
  return loaded;
}

std::shared_ptr<SizedFace> FontEngine::Sized(const std::shared_ptr<LoadedFace>& face, int ppem64, bool embolden,
                                             bool oblique) {
  // The raw pointer is a sound key because faces_ never drops an entry, so no other face can reuse
  // the address.
  auto key = std::make_tuple(face.get(), ppem64, embolden, oblique);
  auto found = sized_.find(key);
  if (found != sized_.end()) {
    if (auto live = found->second.lock()) return live;
  }
  auto sized = std::make_shared<SizedFace>();
  sized->loaded = face;
  sized->ppem64 = ppem64;
  sized->embolden = embolden;
  sized->oblique = oblique;
  // Drop entries whose fonts are all gone, so the map stays as small as the live fonts.
  std::erase_if(sized_, [](const auto& entry) { return entry.second.expired(); });
  sized_[key] = sized;
  return sized;
}

const Glyph& FontEngine::GlyphOf(SizedFace& sized, char32_t code, Glyph& scratch) {
  auto found = sized.glyphs.find(code);
  if (found != sized.glyphs.end()) return found->second;
  Glyph glyph;
  // Render may fail after setting some fields; the reset leaves an empty glyph of zero advance,
  // which is cached like others while there is room.
  if (!Render(sized, code, glyph)) glyph = Glyph{};
  // Nothing is evicted, so references into the map stay valid; one to scratch lasts only until
  // scratch is used again.
  if (sized.glyphs.size() >= SizedFace::kMaxCachedGlyphs) {
    scratch = std::move(glyph);
    return scratch;
  }
  return sized.glyphs.emplace(code, std::move(glyph)).first->second;
}

bool FontEngine::Render(SizedFace& sized, char32_t code, Glyph& glyph) {
  FT_Face face = sized.loaded->face.get();
  if (sized.loaded->ppem64 != sized.ppem64) {
    // At 72 dpi a point is a pixel, so the 26.6 character size is the em in pixels.
    if (FT_Set_Char_Size(face, 0, sized.ppem64, 72, 72) != 0) return false;
    sized.loaded->ppem64 = sized.ppem64;
  }
  // A code the face lacks gives index 0, its missing-glyph shape, and is drawn as that.
  FT_UInt index = FT_Get_Char_Index(face, code);
  // Hinted outlines give whole-pixel advances, as Windows lays text out.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (sized.embolden) FT_GlyphSlot_Embolden(slot);
  if (sized.oblique) FT_GlyphSlot_Oblique(slot);
  // Read after emboldening, which can widen the advance. Rounds 26.6 to whole pixels: 615 (about
  // 9.6) gives 647 >> 6 = 10.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height), 0);
  for (int y = 0; y < glyph.height; ++y) {
    // pitch is the byte step between rows; it can exceed the width or be negative, hence the
    // signed arithmetic.
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::uint8_t* out = glyph.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(out, row, static_cast<std::size_t>(glyph.width));
    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      // The leftmost pixel is the high bit: x 10 tests 0x20 in row[1].
      for (int x = 0; x < glyph.width; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
  }
  return true;
}

}  // namespace vantrel::gdi::detail
