// %NAME% replacement (internal to the registrar).
//
// Replacement runs on the whole text before it is read, as the script language defines it, so a
// replacement may stand anywhere. Errors must still name the lines the author wrote, though a
// replacement may hold line breaks of its own: the expanded text keeps where each written line
// begins.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/comkit/registrar/registrar.h"

namespace vantrel::comkit {

struct ExpandedScript {
  std::u16string text;
  std::vector<std::size_t> lineStarts{0};  // offset in text where written line i + 1 begins

  // The written line that text[offset] came from.
  int LineAt(std::size_t offset) const;
};

// Replaces every %NAME% in text by its replacement with single quotes doubled and every %% by %.
// A name that has no replacement, a % without its closing % on the same line, or a result past
// kMaxExpandedChars is an error.
bool ExpandReplacements(std::u16string_view text, const Replacements& replacements, ExpandedScript& out,
                        ScriptError& error);

}  // namespace vantrel::comkit
