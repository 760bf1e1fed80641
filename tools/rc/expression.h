// Numeric expressions of scripts and #if lines, and style expressions with NOT.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "tools/rc/context.h"
#include "tools/rc/lexer.h"

namespace vantrel::rc {

class TokenCursor {
 public:
  virtual const Token& Peek() = 0;
  virtual Token Take() = 0;

 protected:
  ~TokenCursor() = default;
};

// The value of a name that is no macro, or nullopt (after reporting) when it has none.
using NameValue = std::function<std::optional<std::uint32_t>(const Token&)>;

// Values are 32-bit and wrap, as the platform's compiler computes them; callers check ranges.
// Precedence, loosest first: |, &, + and -, * and /, then unary -, ~, ! and parentheses.
class ExpressionParser {
 public:
  ExpressionParser(TokenCursor& in, Context& context, NameValue names)
      : in_(in), context_(context), names_(std::move(names)) {}

  // `what` names the value in "expected <what>" messages.
  std::optional<std::uint32_t> Value(std::string_view what);
  // Terms joined by |, each ORed into `base`, or with NOT before it, cleared from it.
  std::optional<std::uint32_t> Style(std::uint32_t base, std::string_view what);

 private:
  std::optional<std::uint32_t> Or(std::string_view what);
  std::optional<std::uint32_t> And(std::string_view what);
  std::optional<std::uint32_t> Sum(std::string_view what);
  std::optional<std::uint32_t> Product(std::string_view what);
  std::optional<std::uint32_t> Unary(std::string_view what);

  TokenCursor& in_;
  Context& context_;
  NameValue names_;
  int depth_ = 0;
};

}  // namespace vantrel::rc
