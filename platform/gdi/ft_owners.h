// Owners for FreeType and fontconfig handles, so no lookup or load path can leak one.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace vantrel::gdi::detail {

struct FtLibraryClose {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using FtLibraryOwner = std::unique_ptr<FT_LibraryRec_, FtLibraryClose>;

struct FtFaceClose {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FtFaceOwner = std::unique_ptr<FT_FaceRec_, FtFaceClose>;

struct FcPatternClose {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using FcPatternOwner = std::unique_ptr<FcPattern, FcPatternClose>;

}  // namespace vantrel::gdi::detail
