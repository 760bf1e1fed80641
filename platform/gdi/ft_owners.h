// Owners for FreeType and fontconfig handles, so no lookup or load path can leak one.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/base/unique_any.h"

namespace vantrel::gdi::detail {

using UniqueFtLibrary = UniqueAny<FT_Library, FT_Done_FreeType>;
using UniqueFtFace = UniqueAny<FT_Face, FT_Done_Face>;
using UniqueFcPattern = UniqueAny<FcPattern*, FcPatternDestroy>;

}  // namespace vantrel::gdi::detail
