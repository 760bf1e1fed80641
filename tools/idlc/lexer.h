// Splits a description into tokens.
//
// Comments (// and /* */) and white space are dropped. The argument of uuid(...) is read as one
// token, since a GUID written bare is not made of ordinary tokens. A '#' directive is refused:
// descriptions here are not preprocessed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/idlc/model.h"

namespace vantrel::idlc {

struct Token {
  enum class Kind { kIdentifier, kNumber, kString, kUuid, kPunct, kEnd } kind;
  std::string text;  // a string's text without quotes, escapes resolved; a punctuator's character
  int line = 0;
};

// Throws CompileError for a character or literal that cannot start or end a token.
std::vector<Token> Tokenize(std::string_view source, const std::string& file);

// How a token reads in an error message: 'text', "text", or "the end of the file".
std::string Describe(const Token& token);

}  // namespace vantrel::idlc
