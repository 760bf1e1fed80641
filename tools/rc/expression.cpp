/*
 * Evaluates expressions by recursive descent while reading tokens, without building a tree. Each
 * precedence level calls the next tighter one for its operands and loops over its own operators,
 * so equal operators group from the left. Unary ends the chain at numbers, names and parentheses,
 * and the last of these start again at Or. An empty result means failure and is passed straight
 * up, so no level goes on after an error.
 */
#include "tools/rc/expression.h"

#include <string>

namespace vantrel::rc {
namespace {

// Deeper nesting than any script needs; it keeps the recursion of a hostile input bounded.
constexpr int kMaxNesting = 64;

bool IsKeywordNot(const Token& token) { return token.kind == TokenKind::Identifier && token.text == "NOT"; }

}  // namespace

std::optional<std::uint32_t> ExpressionParser::Value(std::string_view what) { return Or(what); }

// Works from left to right on a running value. With base 5, "NOT 1 | 8" first clears bit 0, giving
// 4, then sets bit 3, giving 12.
std::optional<std::uint32_t> ExpressionParser::Style(std::uint32_t base, std::string_view what) {
  std::uint32_t value = base;
  for (;;) {
    const bool clear = IsKeywordNot(in_.Peek());
    if (clear) in_.Take();
    // NOT takes a single unary operand, so a mask joined with & needs parentheses after it.
    const std::optional<std::uint32_t> term = clear ? Unary(what) : And(what);
    if (!term) return std::nullopt;
    value = clear ? value & ~*term : value | *term;
    if (!in_.Peek().IsPunct('|')) return value;
    in_.Take();
  }
}

std::optional<std::uint32_t> ExpressionParser::Or(std::string_view what) {
  std::optional<std::uint32_t> value = And(what);
  while (value && in_.Peek().IsPunct('|')) {
    in_.Take();
    const std::optional<std::uint32_t> right = And(what);
    if (!right) return std::nullopt;
    *value |= *right;
  }
  return value;
}

std::optional<std::uint32_t> ExpressionParser::And(std::string_view what) {
  std::optional<std::uint32_t> value = Sum(what);
  while (value && in_.Peek().IsPunct('&')) {
    in_.Take();
    const std::optional<std::uint32_t> right = Sum(what);
    if (!right) return std::nullopt;
    *value &= *right;
  }
  return value;
}

// Arithmetic is unsigned and wraps: 1 - 2 gives 0xFFFFFFFF.
std::optional<std::uint32_t> ExpressionParser::Sum(std::string_view what) {
  std::optional<std::uint32_t> value = Product(what);
  while (value && (in_.Peek().IsPunct('+') || in_.Peek().IsPunct('-'))) {
    const bool plus = in_.Take().IsPunct('+');
    const std::optional<std::uint32_t> right = Product(what);
    if (!right) return std::nullopt;
    *value = plus ? *value + *right : *value - *right;
  }
  return value;
}

std::optional<std::uint32_t> ExpressionParser::Product(std::string_view what) {
  std::optional<std::uint32_t> value = Unary(what);
  while (value && (in_.Peek().IsPunct('*') || in_.Peek().IsPunct('/'))) {
    const Token op = in_.Take();
    const std::optional<std::uint32_t> right = Unary(what);
    if (!right) return std::nullopt;
    // Tested before dividing, as an integer division by zero is undefined; the error points at the
    // operator.
    if (op.IsPunct('/') && *right == 0) {
      context_.Error(op.where, "division by zero");
      return std::nullopt;
    }
    *value = op.IsPunct('*') ? *value * *right : *value / *right;
  }
  return value;
}

std::optional<std::uint32_t> ExpressionParser::Unary(std::string_view what) {
  const Token token = in_.Take();
  if (token.kind == TokenKind::Number) return token.number;
  // NOT is kept from the name lookup. Where Style has not consumed it, it falls through to the
  // "expected" error below.
  if (token.kind == TokenKind::Identifier && !IsKeywordNot(token)) return names_(token);
  const bool nested = token.IsPunct('-') || token.IsPunct('~') || token.IsPunct('!') || token.IsPunct('(');
  if (!nested) {
    context_.Error(token.where, "expected " + std::string(what) + ", found " + Describe(token));
    return std::nullopt;
  }
  // Both parentheses and prefix operators recurse, so both count: 64 open levels are accepted and
  // the next one is an error.
  if (++depth_ > kMaxNesting) {
    context_.Error(token.where, "expression nested too deeply");
    return std::nullopt;
  }
  // A parenthesis admits a whole expression, while a prefix operator takes only the next unary
  // operand, so -2 + 3 is 1 and not -5.
  std::optional<std::uint32_t> value = token.IsPunct('(') ? Or(what) : Unary(what);
  --depth_;
  if (!value) return std::nullopt;
  if (token.IsPunct('(')) {
    const Token close = in_.Take();
    if (!close.IsPunct(')')) {
      context_.Error(close.where, "expected ')', found " + Describe(close));
      return std::nullopt;
    }
    return value;
  }
  if (token.IsPunct('-')) return 0u - *value;
  if (token.IsPunct('~')) return ~*value;
  return *value == 0 ? 1u : 0u;
}

}  // namespace vantrel::rc
