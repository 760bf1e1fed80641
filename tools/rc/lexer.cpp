/*
 * Cuts script text into tokens, one for each call of Next. Next, RawRestOfLine and SkipToDirective
 * move the same position and line count, so a caller can switch between them: take the '#' of a
 * directive as a token, then a line as raw text, then jump ahead to the following directive. An
 * error met while reading goes to the context and moves the position to the end of the text, so
 * later calls of Next yield only End.
 */
#include "tools/rc/lexer.h"

#include <cstdio>

#include "tools/rc/text.h"

namespace vantrel::rc {
namespace {

// Each of these is a token by itself, so '||' arrives as two. '<' is absent: Next fails on it, and
// the angle brackets of an include have to be read through RawRestOfLine.
constexpr std::string_view kPunctuators = ",|(){}+-~&*/!#";

bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }
// Leaves out the line feed, which has to be counted and to mark a new line start.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::End:
      return "end of file";
    case TokenKind::String:
      return "a string";
    default:
      return "'" + token.text + "'";
  }
}

Lexer::Lexer(Context& context, int file, std::string_view text, int firstLine)
    : context_(context), file_(file), text_(text), line_(firstLine) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
  // This only reports. The position stays, and Next returns End because it checks failed() before
  // it reads a token.
  if (text_.substr(0, 2) == "\xFF\xFE" || text_.substr(0, 2) == "\xFE\xFF")
    context_.Error({file_, line_}, "UTF-16 text is not supported; save the file as UTF-8");
}

bool Lexer::AtLineFeed() const { return at_ < text_.size() && text_[at_] == '\n'; }

// A backslash that ends a line joins the next one to it.
bool Lexer::SkipContinuation() {
  // Reads without a bounds check, so callers make sure that at_ is inside the text. On a mismatch
  // nothing has moved, and the backslash can still be handled as an ordinary character.
  if (text_[at_] != '\\') return false;
  std::size_t next = at_ + 1;
  if (next < text_.size() && text_[next] == '\r') ++next;
  if (next >= text_.size() || text_[next] != '\n') return false;
  at_ = next + 1;
  ++line_;
  return true;
}

bool Lexer::SkipBlockComment() {
  const int startLine = line_;
  for (at_ += 2; at_ + 1 < text_.size(); ++at_) {
    if (text_[at_] == '\n') ++line_;
    if (text_[at_] == '*' && text_[at_ + 1] == '/') {
      at_ += 2;
      return true;
    }
  }
  context_.Error({file_, startLine}, "unterminated comment");
  at_ = text_.size();
  return false;
}

// Skips white space, line feeds and comments; false after an unterminated comment.
bool Lexer::SkipBlanks() {
  while (at_ < text_.size()) {
    const char c = text_[at_];
    if (IsBlank(c)) {
      ++at_;
    } else if (c == '\n') {
      ++at_;
      ++line_;
      lineStart_ = true;
    } else if (c == '\\' && SkipContinuation()) {
    } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
      while (at_ < text_.size() && text_[at_] != '\n') ++at_;
    } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
      if (!SkipBlockComment()) return false;
    } else {
      break;
    }
  }
  return true;
}

// Leaves nothing to read, so the following call of Next gives End as well. The token returned
// carries the place of the faulty one.
Token Lexer::Fail(const Token& at, std::string message) {
  context_.Error(at.where, std::move(message));
  at_ = text_.size();
  return Token{TokenKind::End, {}, {}, 0, at.where, false, false};
}

Token Lexer::Next() {
  const std::size_t before = at_;
  if (!SkipBlanks() || context_.failed()) return Token{TokenKind::End, {}, {}, 0, {file_, line_}, true, true};
  Token token;
  token.where = {file_, line_};
  token.firstOnLine = lineStart_;
  // True for anything skipped, comments and continuations included. The '(' in A( and in A (
  // differs only in this flag.
  token.spaceBefore = at_ != before;
  if (at_ >= text_.size()) return token;
  // Cleared only once a token starts, and not set by continuations, so a '#' on a joined line does
  // not count as the first on its line.
  lineStart_ = false;
  const char c = text_[at_];
  if ((c == 'L' || c == 'l') && at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
    // String expects at_ on the opening quote. The prefix is tested before identifiers, or the L
    // would become a token of its own; it changes nothing in the value.
    ++at_;
    return String(std::move(token));
  }
  if (IsIdentifierStart(c)) {
    const std::size_t start = at_;
    while (at_ < text_.size() && IsIdentifierChar(text_[at_])) ++at_;
    token.kind = TokenKind::Identifier;
    token.text = std::string(text_.substr(start, at_ - start));
    return token;
  }
  if (IsDigit(c)) return Number(std::move(token));
  if (c == '"') return String(std::move(token));
  if (kPunctuators.find(c) != std::string_view::npos) {
    ++at_;
    token.kind = TokenKind::Punct;
    token.text = std::string(1, c);
    return token;
  }
  char shown[8];
  if (c > ' ' && c < 0x7F) std::snprintf(shown, sizeof shown, "'%c'", c);
  else std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned char>(c));
  return Fail(token, std::string("unexpected character ") + shown);
}

Token Lexer::Number(Token token) {
  const std::size_t start = at_;
  int base = 10;
  if (text_[at_] == '0' && at_ + 1 < text_.size() && (text_[at_ + 1] == 'x' || text_[at_ + 1] == 'X')) {
    base = 16;
    at_ += 2;
  }
  std::uint64_t value = 0;
  std::size_t digits = 0;
  // A digit at or above the base ends the loop, so 12ab stops at 'a' and is reported below as
  // malformed. Only 0x changes the base: 010 is decimal 10.
  for (int d; at_ < text_.size() && (d = HexValue(text_[at_])) >= 0 && d < base; ++at_, ++digits) {
    value = value * base + d;
    // Checked at each digit, so value fits 32 bits before every multiplication and the product
    // fits 64. 4294967296 becomes 429496729 * 10 + 6 and fails here.
    if (value > 0xFFFFFFFFu) return Fail(token, "number too large for 32 bits");
  }
  while (at_ < text_.size() && (text_[at_] == 'L' || text_[at_] == 'l' || text_[at_] == 'U' || text_[at_] == 'u'))
    ++at_;
  token.text = std::string(text_.substr(start, at_ - start));
  if (digits == 0 || (at_ < text_.size() && IsIdentifierChar(text_[at_]))) {
    while (at_ < text_.size() && IsIdentifierChar(text_[at_])) ++at_;
    return Fail(token, "malformed number '" + std::string(text_.substr(start, at_ - start)) + "'");
  }
  token.kind = TokenKind::Number;
  token.number = static_cast<std::uint32_t>(value);
  return token;
}

Token Lexer::String(Token token) {
  token.kind = TokenKind::String;
  for (++at_;;) {
    if (at_ >= text_.size() || text_[at_] == '\n') return Fail(token, "unterminated string");
    const char c = text_[at_];
    if (c == '"') {
      if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
        token.value.push_back(u'"');
        at_ += 2;
      } else {
        ++at_;
        return token;
      }
    } else if (c == '\\') {
      if (!Escape(token)) return Token{TokenKind::End, {}, {}, 0, token.where, false, false};
    } else if (static_cast<unsigned char>(c) < 0x80) {
      token.value.push_back(static_cast<char16_t>(c));
      ++at_;
    } else if (!AppendUtf8(text_, at_, token.value)) {
      return Fail(token, "malformed UTF-8 in string");
    }
    if (token.value.size() > kMaxStringUnits) return Fail(token, "string longer than 65535 characters");
  }
}

bool Lexer::Escape(Token& token) {
  // At the end of the text c is NUL, which matches no case. at_ may then pass the end, but Fail
  // puts it back.
  const char c = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
  at_ += 2;
  switch (c) {
    case 'n': token.value.push_back(u'\n'); return true;
    case 't': token.value.push_back(u'\t'); return true;
    case 'r': token.value.push_back(u'\r'); return true;
    case '0': token.value.push_back(u'\0'); return true;
    case '\\': token.value.push_back(u'\\'); return true;
    case '"': token.value.push_back(u'"'); return true;
    case 'x':
    case 'X': {
      char16_t value = 0;
      int digits = 0;
      // Takes as many hex digits as follow, up to four: \x41 is 'A', but \x41BC is the single unit
      // 0x41BC.
      for (int d; digits < 4 && at_ < text_.size() && (d = HexValue(text_[at_])) >= 0; ++at_, ++digits)
        value = static_cast<char16_t>(value * 16 + d);
      if (digits == 0) {
        Fail(token, "expected hex digits after \\x");
        return false;
      }
      token.value.push_back(value);
      return true;
    }
    default:
      Fail(token, c > ' ' && c < 0x7F ? std::string("unknown escape '\\") + c + "' in string"
                                      : std::string("unknown escape in string"));
      return false;
  }
}

std::string Lexer::RawRestOfLine() {
  std::string out;
  while (at_ < text_.size()) {
    const char c = text_[at_];
    if (c == '\n') {
      ++at_;
      ++line_;
      lineStart_ = true;
      break;
    }
    if (c == '\\' && SkipContinuation()) {
      out.push_back(' ');
    } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
      while (at_ < text_.size() && !AtLineFeed()) ++at_;
    } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
      if (!SkipBlockComment()) break;
      out.push_back(' ');
    } else if (c == '"') {
      // Copied whole, so that a comment marker inside it stays text.
      out.push_back(c);
      for (++at_; at_ < text_.size() && !AtLineFeed(); ++at_) {
        out.push_back(text_[at_]);
        if (text_[at_] == '"') {
          ++at_;
          break;
        }
        // An escaped quote does not end the string. A backslash before the line feed takes nothing
        // more, so the outer loop still sees the line feed and counts it.
        if (text_[at_] == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] != '\n') out.push_back(text_[++at_]);
      }
    } else {
      out.push_back(c);
      ++at_;
    }
  }
  return out;
}

bool Lexer::SkipToDirective() {
  while (at_ < text_.size()) {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    if (at_ < text_.size() && text_[at_] == '#') {
      // at_ stays on the '#', and the flag makes Next report it as the first on its line.
      lineStart_ = true;
      return true;
    }
    while (at_ < text_.size() && !AtLineFeed()) {
      const char c = text_[at_];
      const char next = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
      if (c == '/' && next == '*') {
        if (!SkipBlockComment()) return false;
      } else if (c == '/' && next == '/') {
        while (at_ < text_.size() && !AtLineFeed()) ++at_;
      } else if (c == '"' || c == '\'') {
        // Quoted text ends at the line feed at the latest, so a lone apostrophe hides no more than
        // the rest of its line.
        for (++at_; at_ < text_.size() && !AtLineFeed() && text_[at_] != c; ++at_)
          if (text_[at_] == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] != '\n') ++at_;
        if (at_ < text_.size() && !AtLineFeed()) ++at_;
      } else if (!(c == '\\' && SkipContinuation())) {
        ++at_;
      }
    }
    if (at_ < text_.size()) {
      ++at_;
      ++line_;
    }
  }
  return false;
}

}  // namespace vantrel::rc
