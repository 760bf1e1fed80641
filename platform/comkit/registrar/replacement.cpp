/*
 * Expands %NAME% and %% in one left-to-right pass over the written text, copying the rest through.
 * As it goes it records where each written line begins in the output, so that an offset in the
 * expanded text can later be turned back into a line its author can find. Replaced text is not
 * scanned again, so a percent sign inside a replacement stays as it is.
 */
#include "platform/comkit/registrar/replacement.h"

#include <algorithm>

#include "platform/base/wstring.h"
#include "platform/comkit/registrar/script_error.h"

namespace vantrel::comkit {

namespace {

const std::u16string* FindReplacement(const Replacements& replacements, std::u16string_view name) {
  for (const auto& [key, value] : replacements) {
    if (EqualsIgnoreCase(key, name)) return &value;
  }
  return nullptr;
}

void AppendQuotesDoubled(std::u16string& out, std::u16string_view value) {
  for (char16_t c : value) {
    out += c;
    if (c == u'\'') out += c;
  }
}

}  // namespace

int ExpandedScript::LineAt(std::size_t offset) const {
  // Counts the line starts at or before offset: with starts {0, 6}, offset 5 gives 1 and offset 6
  // gives 2.
  return static_cast<int>(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin());
}

bool ExpandReplacements(std::u16string_view text, const Replacements& replacements, ExpandedScript& out,
                        ScriptError& error) {
  out = ExpandedScript{};
  int line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    const char16_t c = text[at];
    if (c == u'\n') {
      out.text += c;
      // Only written line breaks are recorded; those inside a replacement belong to the line that
      // names it.
      out.lineStarts.push_back(out.text.size());
      ++line;
      ++at;
    } else if (c != u'%') {
      out.text += c;
      ++at;
    } else if (at + 1 < text.size() && text[at + 1] == u'%') {
      out.text += u'%';
      at += 2;
    } else {
      const std::size_t close = text.find_first_of(u"%\n", at + 1);
      if (close == std::u16string_view::npos || text[close] != u'%') {
        error = {line, "expected a closing % after the replacement name (write %% for a percent sign)"};
        return false;
      }
      const std::u16string_view name = text.substr(at + 1, close - at - 1);
      const std::u16string* value = FindReplacement(replacements, name);
      if (value == nullptr) {
        error = {line, "unknown replacement %" + ShownText(name, false) + "% (write %% for a percent sign)"};
        return false;
      }
      // Checked before copying, so a huge value is never appended. Leaving the loop here keeps at
      // below text.size(), which the test after the loop reads as too long.
      if (out.text.size() + value->size() > kMaxExpandedChars) break;
      AppendQuotesDoubled(out.text, *value);
      at = close + 1;
    }
    if (out.text.size() > kMaxExpandedChars) break;
  }
  if (out.text.size() > kMaxExpandedChars || at < text.size()) {
    error = {line, "the script grows past " + std::to_string(kMaxExpandedChars) + " characters with its replacements"};
    out = ExpandedScript{};
    return false;
  }
  return true;
}

}  // namespace vantrel::comkit
