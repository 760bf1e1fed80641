/*
 * Splits a description's text into tokens, each with its line number, and throws at the first
 * character it cannot place. Lexer walks the source once, with a position and a line count that
 * its reading methods share and move forward. Run skips blanks, then picks a reader from the next
 * character; only the text after uuid( is chosen by the tokens before it. The list closes with an
 * end token, so a parser has something to stop at.
 */
#include "tools/idlc/lexer.h"

#include "tools/idlc/diagnostic.h"

namespace vantrel::idlc {

namespace {

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }

class Lexer {
 public:
  Lexer(std::string_view source, const std::string& file) : s_(source), file_(file) {}

  std::vector<Token> Run() {
    std::vector<Token> out;
    bool lineStart = true;
    while (true) {
      lineStart = SkipBlanks(lineStart);
      if (at_ >= s_.size()) break;
      const char c = s_[at_];
      if (c == '#' && lineStart) Fail("preprocessor directives are not supported");
      lineStart = false;
      // A bare uuid would break into numbers, names and hyphens, so it is read whole; a quoted one
      // is left to ReadString.
      if (UuidArgumentFollows(out) && c != '"') {
        out.push_back(ReadUuid());
      } else if (IsIdentStart(c)) {
        out.push_back(ReadWhile(Token::Kind::kIdentifier, IsIdentChar));
      } else if (IsDigit(c)) {
        // Numbers, hexadecimal numbers and versions ("1.0") alike; the parser reads them.
        out.push_back(ReadWhile(Token::Kind::kNumber, [](char d) { return IsIdentChar(d) || d == '.'; }));
      } else if (c == '"') {
        out.push_back(ReadString());
      } else if (std::string_view("[](){};,:*=-.").find(c) != std::string_view::npos) {
        out.push_back({Token::Kind::kPunct, std::string(1, c), line_});
        ++at_;
      } else {
        Fail(std::string("unexpected character '") + c + "'");
      }
    }
    out.push_back({Token::Kind::kEnd, "", line_});
    return out;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const { throw CompileError({file_, line_}, message); }

  // Skips white space and comments; returns whether the next character starts a line.
  bool SkipBlanks(bool lineStart) {
    while (at_ < s_.size()) {
      const char c = s_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
        lineStart = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++at_;
      } else if (s_.substr(at_, 2) == "//") {
        while (at_ < s_.size() && s_[at_] != '\n') ++at_;
      } else if (s_.substr(at_, 2) == "/*") {
        // Kept so that an unclosed comment is reported where it opens and not at the end of the
        // file.
        const int startLine = line_;
        at_ += 2;
        while (at_ < s_.size() && s_.substr(at_, 2) != "*/") {
          if (s_[at_] == '\n') ++line_;
          ++at_;
        }
        if (at_ >= s_.size()) throw CompileError({file_, startLine}, "expected '*/' to end the comment");
        at_ += 2;
      } else {
        break;
      }
    }
    return lineStart;
  }

  // Looks at tokens and not characters, so blanks or comments around the parenthesis are allowed.
  static bool UuidArgumentFollows(const std::vector<Token>& out) {
    const std::size_t n = out.size();
    return n >= 2 && out[n - 1].kind == Token::Kind::kPunct && out[n - 1].text == "(" &&
           out[n - 2].kind == Token::Kind::kIdentifier && out[n - 2].text == "uuid";
  }

  // Takes letters, digits and hyphens without checking the form. uuid() gives a token with empty
  // text, and Run still moves on, as the last token is then no longer the parenthesis.
  Token ReadUuid() {
    Token t{Token::Kind::kUuid, "", line_};
    while (at_ < s_.size() && (IsIdentChar(s_[at_]) || s_[at_] == '-')) t.text += s_[at_++];
    return t;
  }

  template <class Pred>
  Token ReadWhile(Token::Kind kind, Pred pred) {
    Token t{kind, "", line_};
    while (at_ < s_.size() && pred(s_[at_])) t.text += s_[at_++];
    return t;
  }

  Token ReadString() {
    Token t{Token::Kind::kString, "", line_};
    ++at_;
    while (true) {
      // A string may not run past its line, so a missing quote is reported where the string began.
      if (at_ >= s_.size() || s_[at_] == '\n') Fail("expected '\"' to end the string");
      const char c = s_[at_++];
      if (c == '"') break;
      if (c != '\\') {
        t.text += c;
        continue;
      }
      if (at_ >= s_.size()) Fail("expected '\"' to end the string");
      const char e = s_[at_++];
      switch (e) {
        case 'n':
          t.text += '\n';
          break;
        case 't':
          t.text += '\t';
          break;
        case '\\':
        case '"':
        case '\'':
          t.text += e;
          break;
        default:
          Fail(std::string("unknown escape '\\") + e + "' in the string");
      }
    }
    return t;
  }

  std::string_view s_;
  // The name is held by reference, so the caller's string must outlive the Lexer; Tokenize uses it
  // within one expression.
  const std::string& file_;
  std::size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view source, const std::string& file) { return Lexer(source, file).Run(); }

std::string Describe(const Token& token) {
  switch (token.kind) {
    case Token::Kind::kEnd:
      return "the end of the file";
    case Token::Kind::kString:
      return "\"" + token.text + "\"";
    default:
      return "'" + token.text + "'";
  }
}

}  // namespace vantrel::idlc
