/*
 * Turns the preprocessed token stream into a list of resources. Run takes one statement after
 * another until the End token or an error; Statement reads the name and type and hands over to a
 * Parse function, which pulls its operands through the shared helpers here and delivers finished
 * resources to Add. Tokens are fetched from the preprocessor on demand and wait in a lookahead
 * queue. Strings are the exception: they gather in a table and become resources only after the
 * last statement. Errors go to the shared context, and a failed context makes Run return nothing.
 */
#include "tools/rc/parser.h"

#include <array>
#include <cctype>

#include "tools/rc/constants.h"
#include "tools/rc/text.h"

namespace vantrel::rc {
namespace {

constexpr std::array<std::string_view, 9> kMemoryOptions = {"PRELOAD", "LOADONCALL", "FIXED",     "MOVEABLE", "DISCARDABLE",
                                                            "PURE",    "IMPURE",     "SHARED",    "NONSHARED"};
// Statements of the language that our libraries do without.
constexpr std::array<std::string_view, 12> kUnsupported = {
    "MENU",    "MENUEX", "ACCELERATORS", "CURSOR", "VERSIONINFO", "MESSAGETABLE",
    "TOOLBAR", "DLGINIT", "FONT",        "HTML",   "TEXTINCLUDE", "ANICURSOR"};

// Text is quoted and ordinals are not, so a message tells the number 5 from the name "5".
std::string Describe(const ResName& name) {
  return name.isOrdinal ? std::to_string(name.ordinal) : "\"" + ToUtf8(name.text) + "\"";
}

// The index in the table is the type's ordinal, so 14 reads GROUP_ICON. The empty entries, 0 and
// 13, and ordinals from 15 up fall through to the plain number.
std::string DescribeType(const ResName& type) {
  static constexpr std::array<std::string_view, 15> kNames = {
      "", "CURSOR", "BITMAP", "ICON", "MENU", "DIALOG", "STRING", "FONTDIR", "FONT", "ACCELERATOR", "RCDATA",
      "MESSAGETABLE", "GROUP_CURSOR", "", "GROUP_ICON"};
  if (type.isOrdinal && type.ordinal < kNames.size() && !kNames[type.ordinal].empty())
    return std::string(kNames[type.ordinal]);
  return Describe(type);
}

// A map key for a type and name pair.
std::string KeyOf(const Resource& resource) {
  // The prefixes keep ordinal 1 ("#1") apart from the text "1" ("$1"). Bitmap 7 gets the key
  // "#2/#7".
  const auto part = [](const ResName& n) { return n.isOrdinal ? "#" + std::to_string(n.ordinal) : "$" + ToUtf8(n.text); };
  return part(resource.type) + "/" + part(resource.name);
}

}  // namespace

// The returned reference survives further peeking, since a deque's push_back does not move its
// elements, but it dies once Take removes that token. Copy whatever is needed later, as callers do
// with the location.
const Token& Parser::PeekAt(std::size_t ahead) {
  while (lookahead_.size() <= ahead) lookahead_.push_back(preprocessor_.Next());
  return lookahead_[ahead];
}

// The peek makes sure the queue has a front to move from.
Token Parser::Take() {
  PeekAt(0);
  Token token = std::move(lookahead_.front());
  lookahead_.pop_front();
  return token;
}

// Only the token is folded to upper case, so `keyword` must be given in capitals. Quoted text does
// not match, because its kind is not Identifier.
bool Parser::IsKeyword(const Token& token, std::string_view keyword) {
  if (token.kind != TokenKind::Identifier || token.text.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(token.text[i])) != keyword[i]) return false;
  return true;
}

bool Parser::AcceptKeyword(std::string_view keyword) {
  if (!IsKeyword(Peek(), keyword)) return false;
  Take();
  return true;
}

bool Parser::AcceptComma() {
  if (!Peek().IsPunct(',')) return false;
  Take();
  return true;
}

bool Parser::Comma(std::string_view after) {
  if (AcceptComma()) return true;
  context_.Error(Peek().where, "expected ',' after " + std::string(after) + ", found " + rc::Describe(Peek()));
  return false;
}

bool Parser::Begin(std::string_view after) {
  if (AcceptKeyword("BEGIN")) return true;
  if (Peek().IsPunct('{')) {
    Take();
    return true;
  }
  context_.Error(Peek().where, "expected BEGIN or '{' after " + std::string(after) + ", found " + rc::Describe(Peek()));
  return false;
}

// The opening form is not remembered, so a block opened with '{' may also close with END.
bool Parser::AcceptEnd() {
  if (AcceptKeyword("END")) return true;
  if (!Peek().IsPunct('}')) return false;
  Take();
  return true;
}

void Parser::SkipMemoryOptions() {
  // Takes options in any order and number. Once one is taken, the || skips the rest of that pass
  // and the next pass starts over: DISCARDABLE PRELOAD needs two passes that take something and a
  // third that finds nothing.
  for (bool more = true; more;) {
    more = false;
    for (std::string_view option : kMemoryOptions) more = more || AcceptKeyword(option);
  }
}

// The operands are parsed and dropped. What counts is that a value is present, not what it is, so
// LANGUAGE 0, 0 gives true. False means either that no option came next or that one was malformed,
// in which case the error is already reported.
bool Parser::SkipCommonOption() {
  if (AcceptKeyword("LANGUAGE")) return Number("a language") && Comma("the language") && Number("a sublanguage");
  if (AcceptKeyword("CHARACTERISTICS")) return Number("a characteristics value").has_value();
  if (AcceptKeyword("VERSION")) return Number("a version").has_value();
  return false;
}

// Script macros were replaced before the token got here, so only the built-in constants are left
// to try. Unlike in #if, an unknown name is an error and not 0.
std::optional<std::uint32_t> Parser::ValueOfName(const Token& token) {
  const std::optional<std::uint32_t> value = LookupConstant(token.text);
  if (!value) context_.Error(token.where, "unknown name '" + token.text + "'");
  return value;
}

std::optional<std::uint32_t> Parser::Number(std::string_view what) {
  ExpressionParser expression(*this, context_, [this](const Token& t) { return ValueOfName(t); });
  return expression.Value(what);
}

std::optional<std::int32_t> Parser::Ranged(std::string_view what, std::int32_t low, std::int32_t high) {
  // Saved first, because Number consumes the tokens that the range message should point to.
  const SourceLocation where = Peek().where;
  const std::optional<std::uint32_t> value = Number(what);
  if (!value) return std::nullopt;
  // 0xFFFFFFFF becomes -1 here, so a range starting at 0 refuses it. Callers rely on the range
  // check when they narrow the result to 16 bits.
  const auto signedValue = static_cast<std::int32_t>(*value);
  if (signedValue < low || signedValue > high) {
    context_.Error(where, std::string(what) + " must be from " + std::to_string(low) + " to " + std::to_string(high) +
                              ", not " + std::to_string(signedValue));
    return std::nullopt;
  }
  return signedValue;
}

std::optional<std::uint32_t> Parser::Style(std::uint32_t base, std::string_view what) {
  ExpressionParser expression(*this, context_, [this](const Token& t) { return ValueOfName(t); });
  return expression.Style(base, what);
}

std::optional<std::u16string> Parser::String(std::string_view what) {
  if (Peek().kind == TokenKind::String) return Take().value;
  context_.Error(Peek().where, "expected " + std::string(what) + ", found " + rc::Describe(Peek()));
  return std::nullopt;
}

std::optional<ResName> Parser::Name(std::string_view what) {
  const Token& next = Peek();
  // An identifier is text only if it is no built-in constant. With #define IDI_APP 101 the parser
  // sees the number 101 and takes the ordinal path below.
  if (next.kind == TokenKind::String || (next.kind == TokenKind::Identifier && !LookupConstant(next.text))) {
    // Take ends the life of `next`, so only the copy is used from here on.
    const Token token = Take();
    std::u16string text = token.kind == TokenKind::String ? token.value : std::u16string(token.text.begin(), token.text.end());
    if (text.empty() || text.size() > kMaxStringUnits) {
      context_.Error(token.where, text.empty() ? "expected " + std::string(what) + ", found an empty string"
                                               : std::string(what) + " longer than 65535 characters");
      return std::nullopt;
    }
    return ResName{false, 0, UpperAscii(std::move(text))};
  }
  // Ordinals start at 1; 0 is refused.
  const std::optional<std::int32_t> ordinal = Ranged(what, 1, 0xFFFF);
  if (!ordinal) return std::nullopt;
  return ResName{true, static_cast<std::uint16_t>(*ordinal), {}};
}

std::optional<std::string> Parser::DataFile(std::string_view what) {
  const Token token = Take();
  if (token.kind != TokenKind::String) {
    context_.Error(token.where, "expected " + std::string(what) + " in quotes, found " + rc::Describe(token));
    return std::nullopt;
  }
  const std::string name = ToUtf8(token.value);
  // The search starts from the file the token belongs to. A name that came out of a macro carries
  // the place where the macro was used, so it is looked up from there and not from the header that
  // defines it.
  const std::optional<std::string> path = context_.Locate(name, token.where.file);
  if (!path) {
    context_.Error(token.where, "cannot find '" + name + "'");
    return std::nullopt;
  }
  std::optional<std::string> bytes = context_.Read(*path, token.where);
  // The whole file counts toward the limit, including a bitmap's 14 header bytes that are dropped
  // later.
  if (bytes && !context_.Reserve(bytes->size(), token.where)) return std::nullopt;
  return bytes;
}

void Parser::Add(Resource resource, SourceLocation where) {
  // try_emplace leaves an existing entry alone, so `it` still holds the first definition's place
  // for the message.
  const auto [it, added] = defined_.try_emplace(KeyOf(resource), where);
  if (!added) {
    const SourceLocation first = it->second;
    context_.Error(where, "resource " + Describe(resource.name) + " of type " + DescribeType(resource.type) +
                              " is defined twice (first at " + context_.FileName(first.file) + ":" +
                              std::to_string(first.line) + ")");
    return;
  }
  resources_.push_back(std::move(resource));
}

std::optional<std::uint16_t> Parser::IconIds(std::size_t count, SourceLocation where) {
  // The counter is 32 bits wide so that it can reach 65536, meaning all ids are used. From 1 there
  // are 65535 left; from 65536 the unsigned sum wraps to 0 and no further image fits.
  if (count > 0xFFFF - nextIconId_ + 1) {
    context_.Error(where, "more than 65535 icon images");
    return std::nullopt;
  }
  const auto first = static_cast<std::uint16_t>(nextIconId_);
  nextIconId_ += static_cast<std::uint32_t>(count);
  return first;
}

void Parser::Statement() {
  // STRINGTABLE and LANGUAGE have no name in front, so they must be tested before Name, which
  // would take them as one.
  if (AcceptKeyword("STRINGTABLE")) {
    ParseStringTable(*this);
    return;
  }
  if (IsKeyword(Peek(), "LANGUAGE")) {
    SkipCommonOption();
    return;
  }
  const SourceLocation where = Peek().where;
  const std::optional<ResName> name = Name("a resource name");
  if (!name) return;
  const Token type = Peek();
  if (IsKeyword(type, "DIALOG") || IsKeyword(type, "DIALOGEX")) {
    const bool extended = IsKeyword(Take(), "DIALOGEX");
    ParseDialog(*this, *name, extended, where);
  } else if (AcceptKeyword("BITMAP")) {
    ParseBitmap(*this, *name, where);
  } else if (AcceptKeyword("ICON")) {
    ParseIcon(*this, *name, where);
  } else if (AcceptKeyword("RCDATA")) {
    ParseDataResource(*this, ResName{true, kRcDataType, {}}, *name, where);
  } else {
    // Must come before the custom type is read, or MENU would pass as the name of one.
    for (std::string_view keyword : kUnsupported) {
      if (IsKeyword(type, keyword)) {
        context_.Error(type.where, std::string(keyword) + " resources are not supported");
        return;
      }
    }
    const std::optional<ResName> custom = Name("a resource type");
    if (custom) ParseDataResource(*this, *custom, *name, where);
  }
}

std::vector<Resource> Parser::Run() {
  while (!context_.failed() && Peek().kind != TokenKind::End) Statement();
  // The blocks wait until here because a later table can still add strings to them. Going through
  // Add catches a clash with a resource the script defined under the same type and name.
  for (StringTable::Block& block : strings_.Blocks()) {
    if (context_.failed()) break;
    Add(std::move(block.resource), block.where);
  }
  if (context_.failed()) return {};
  return std::move(resources_);
}

}  // namespace vantrel::rc
