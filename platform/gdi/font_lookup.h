// Finding the font file that serves a face name, weight and slant, with fontconfig.
//
// The faces the system asks for are served by metric-compatible faces, so text lays out as it
// was measured for: Arial, the default face and the proportional stock fonts' faces by
// Liberation Sans, the fixed stock fonts' faces by Liberation Mono. Any other name goes to
// fontconfig as it is, which answers with its closest face.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gdi/gdi_types.h"

namespace vantrel::gdi::detail {

struct FaceFile {
  std::string path;
  int index = 0;
  std::string family;  // the family that was found
  bool bold = false;   // the file is bold (weight 600 or more) itself
  bool italic = false; // the file is italic or oblique itself
};

// The family fontconfig is asked for in place of a Windows face name (case-insensitive).
std::string SubstituteFamily(std::u16string_view faceName);

// Nothing when fontconfig has no font at all. Results are cached; safe from any thread.
std::optional<FaceFile> LookupFace(std::u16string_view faceName, LONG weight, bool italic);

}  // namespace vantrel::gdi::detail
