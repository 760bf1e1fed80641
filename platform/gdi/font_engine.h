// Inside the font engine: the FreeType library, loaded faces and sized faces with their glyphs.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/font_face.h"
#include "platform/gdi/ft_owners.h"

namespace vantrel::gdi::detail {

struct Glyph {
  int advance = 0;
  int left = 0;  // from the pen position to the image's left edge
  int top = 0;   // from the baseline up to the image's top row
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width * height
};

// One face file opened once for the process.
struct LoadedFace {
  UniqueFtFace face;
  int ppem64 = 0;  // the size last set on face, in 1/64 pixel
  int averageWidth = -1;  // font units, once measured (0: the face lacks the letters)
};

// A face at one pixel size with the synthesis it needs; shared by all fonts that draw alike.
struct SizedFace {
  std::shared_ptr<LoadedFace> loaded;
  int ppem64 = 0;  // the em in 1/64 pixel
  bool embolden = false;
  bool oblique = false;
  // Under the engine mutex. Bounded: past the limit glyphs are rendered each time they are drawn.
  std::unordered_map<char32_t, Glyph> glyphs;
  static constexpr std::size_t kMaxCachedGlyphs = 4096;
};

class FontEngine {
 public:
  static FontEngine& Instance();

  std::mutex& mutex() { return mutex_; }
  // Under mutex(): the face of a file, opened on first use; null when FreeType cannot load it.
  std::shared_ptr<LoadedFace> LoadFace(const std::string& path, int index);
  // Under mutex(): the shared sized face for these settings.
  std::shared_ptr<SizedFace> Sized(const std::shared_ptr<LoadedFace>& face, int ppem64, bool embolden, bool oblique);
  // Under mutex(): the glyph of a code point, rendered into scratch when the cache is full.
  const Glyph& GlyphOf(SizedFace& sized, char32_t code, Glyph& scratch);

 private:
  FontEngine();
  bool Render(SizedFace& sized, char32_t code, Glyph& glyph);

  std::mutex mutex_;
  UniqueFtLibrary library_;
  std::map<std::pair<std::string, int>, std::shared_ptr<LoadedFace>> faces_;
  std::map<std::tuple<LoadedFace*, int, bool, bool>, std::weak_ptr<SizedFace>> sized_;
};

}  // namespace vantrel::gdi::detail
