// STRINGTABLE [options] BEGIN id [,] "text" ... END; the strings of all tables are merged.
#include "tools/rc/parser.h"

namespace vantrel::rc {

void ParseStringTable(Parser& parser) {
  Context& context = parser.context();
  parser.SkipMemoryOptions();
  // Stops at the first token that starts no option, and also after a malformed one.
  while (parser.SkipCommonOption()) {
  }
  if (!parser.Begin("STRINGTABLE")) return;
  while (!context.failed() && !parser.AcceptEnd()) {
    const SourceLocation where = parser.Peek().where;
    // A missing END surfaces here as a bad id, hence the wording of the message.
    const std::optional<std::int32_t> id = parser.Ranged("a string id or END", 0, 0xFFFF);
    if (!id) return;
    parser.AcceptComma();
    std::optional<std::u16string> text = parser.String("the text of string " + std::to_string(*id));
    // Counted before the text is moved away: a length word and two bytes per UTF-16 unit, so
    // "Hello" takes 2 + 2 * 5 = 12.
    if (!text || !context.Reserve(2 + 2 * text->size(), where)) return;
    SourceLocation first;
    if (!parser.strings().Add(static_cast<std::uint16_t>(*id), std::move(*text), where, first)) {
      context.Error(where, "string " + std::to_string(*id) + " is defined twice (first at " +
                               context.FileName(first.file) + ":" + std::to_string(first.line) + ")");
    }
  }
}

}  // namespace vantrel::rc
