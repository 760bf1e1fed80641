// Script text to tokens, one at a time (internal to the registrar).
//
// Tokens are read as the parser asks for them, so a script that goes wrong early costs no more
// than its first lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/comkit/registrar/replacement.h"
#include "platform/comkit/registrar/script_error.h"

namespace vantrel::comkit {

enum class TokenKind {
  Word,        // a bare word: a keyword, a root, a type letter or an unquoted name or text
  Quoted,      // text in single quotes, '' already made one quote
  OpenBrace,   // {
  CloseBrace,  // }
  Equals,      // =
  End,         // after the last token, and after a token that could not be read
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::u16string text;
  int line = 0;
};

class Lexer {
 public:
  explicit Lexer(const ExpandedScript& script) : script_(script) {}

  // The next token without taking it.
  const Token& Peek();
  Token Take();

  // Set once a token could not be read (quoted text never closed); every token from there on
  // is End.
  const std::optional<ScriptError>& Error() const { return error_; }

 private:
  void Read();

  const ExpandedScript& script_;
  std::size_t at_ = 0;
  std::optional<Token> next_;
  std::optional<ScriptError> error_;
};

// How an error message shows a token: its text in quotes, or "the end of the script".
std::string DescribeToken(const Token& token);

}  // namespace vantrel::comkit
