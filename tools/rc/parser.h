// The statement parser: the top level of a script, and the helpers that the parsers of each
// statement kind (parse_*.cpp) share.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rc/context.h"
#include "tools/rc/expression.h"
#include "tools/rc/preprocessor.h"
#include "tools/rc/rc.h"
#include "tools/rc/string_table.h"

namespace vantrel::rc {

// The predefined resource types the parsers write.
inline constexpr std::uint16_t kBitmapType = 2;
inline constexpr std::uint16_t kIconType = 3;
inline constexpr std::uint16_t kDialogType = 5;
inline constexpr std::uint16_t kRcDataType = 10;
inline constexpr std::uint16_t kGroupIconType = 14;

class Parser final : public TokenCursor {
 public:
  Parser(Context& context, Preprocessor& preprocessor) : context_(context), preprocessor_(preprocessor) {}

  // The whole script's resources, or none after an error.
  std::vector<Resource> Run();

  Context& context() { return context_; }
  StringTable& strings() { return strings_; }

  const Token& Peek() override { return PeekAt(0); }
  const Token& PeekAt(std::size_t ahead);
  Token Take() override;

  // Keywords are identifiers compared without regard to case.
  static bool IsKeyword(const Token& token, std::string_view keyword);
  bool AcceptKeyword(std::string_view keyword);
  bool AcceptComma();
  // Takes a ',' or reports "expected ',' after <after>".
  bool Comma(std::string_view after);
  // Takes BEGIN or '{'.
  bool Begin(std::string_view after);
  // Takes END or '}' when it comes next.
  bool AcceptEnd();
  // Memory options (PRELOAD, DISCARDABLE, ...) mean nothing here.
  void SkipMemoryOptions();
  // LANGUAGE, CHARACTERISTICS and VERSION, which every resource may carry; true when one was taken.
  bool SkipCommonOption();

  // `what` is named in the message when the value is missing ("expected <what>").
  std::optional<std::uint32_t> Number(std::string_view what);
  // A number read as a signed 32-bit value, which must lie in [low, high].
  std::optional<std::int32_t> Ranged(std::string_view what, std::int32_t low, std::int32_t high);
  std::optional<std::uint32_t> Style(std::uint32_t base, std::string_view what);
  std::optional<std::u16string> String(std::string_view what);
  // A resource name or type: a number, a name the platform headers define, else upper-cased text.
  std::optional<ResName> Name(std::string_view what);
  // The bytes of the file a string names, found beside the script that names it.
  std::optional<std::string> DataFile(std::string_view what);

  // Adds a resource defined at `where`; an error if its type and name are taken.
  void Add(Resource resource, SourceLocation where);
  // The first of `count` fresh RT_ICON ids, or nullopt after an error.
  std::optional<std::uint16_t> IconIds(std::size_t count, SourceLocation where);

 private:
  void Statement();
  std::optional<std::uint32_t> ValueOfName(const Token& token);

  Context& context_;
  Preprocessor& preprocessor_;
  std::deque<Token> lookahead_;
  StringTable strings_;
  std::vector<Resource> resources_;
  std::map<std::string, SourceLocation> defined_;
  std::uint32_t nextIconId_ = 1;
};

// One parser per statement kind; each reports its errors to the parser's context.
void ParseStringTable(Parser& parser);
void ParseDialog(Parser& parser, ResName name, bool extended, SourceLocation where);
void ParseBitmap(Parser& parser, ResName name, SourceLocation where);
void ParseIcon(Parser& parser, ResName name, SourceLocation where);
void ParseDataResource(Parser& parser, ResName type, ResName name, SourceLocation where);

}  // namespace vantrel::rc
