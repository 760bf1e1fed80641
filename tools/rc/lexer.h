// Tokens of resource scripts and of the directives in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/rc/context.h"

namespace vantrel::rc {

// Strings become resource text, whose lengths are WORDs.
inline constexpr std::size_t kMaxStringUnits = 0xFFFF;

enum class TokenKind { End, Identifier, Number, String, Punct };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;      // an identifier, a punctuator or a number as written
  std::u16string value;  // a string literal's text, escapes resolved
  std::uint32_t number = 0;
  SourceLocation where;
  bool firstOnLine = false;
  bool spaceBefore = false;

  bool IsPunct(char c) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
};

// How an error message names a token: 'BEGIN', a string, end of file.
std::string Describe(const Token& token);

class Lexer {
 public:
  // `text` must outlive the lexer. A UTF-8 byte order mark is skipped.
  Lexer(Context& context, int file, std::string_view text, int firstLine = 1);

  // The next token; End at the end of the text or after an error.
  Token Next();
  // The rest of the current line with comments blanked and continuations joined, consumed up
  // to and including its line feed: the body of a directive.
  std::string RawRestOfLine();
  // From the start of a line, skips whole lines up to one that begins with '#'; false at the end.
  bool SkipToDirective();

 private:
  bool AtLineFeed() const;
  bool SkipContinuation();
  bool SkipBlockComment();
  bool SkipBlanks();
  Token Number(Token token);
  Token String(Token token);
  bool Escape(Token& token);
  Token Fail(const Token& at, std::string message);

  Context& context_;
  int file_;
  std::string_view text_;
  std::size_t at_ = 0;
  int line_;
  bool lineStart_ = true;
};

}  // namespace vantrel::rc
