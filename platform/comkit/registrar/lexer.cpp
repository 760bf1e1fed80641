/*
 * Cuts the expanded script into tokens on demand. Peek fills the one-token buffer through Read and
 * Take empties it, so a reference from Peek dies with the next Take. Read leaves at_ just past
 * what it used, and after an unclosed quote it yields End for good.
 */
#include "platform/comkit/registrar/lexer.h"

#include <utility>

#include "platform/base/wstring.h"

namespace vantrel::comkit {

namespace {

bool EndsWord(char16_t c) { return IsWideSpace(c) || c == u'{' || c == u'}' || c == u'=' || c == u'\''; }

}  // namespace

const Token& Lexer::Peek() {
  if (!next_) Read();
  return *next_;
}

Token Lexer::Take() {
  Peek();
  Token token = std::move(*next_);
  next_.reset();
  return token;
}

void Lexer::Read() {
  const std::u16string& text = script_.text;
  while (at_ < text.size() && IsWideSpace(text[at_])) ++at_;
  Token& token = next_.emplace();
  token.line = script_.LineAt(at_);
  // A fresh Token is already of kind End, so returning here is enough.
  if (error_ || at_ == text.size()) return;

  const char16_t c = text[at_];
  if (c == u'{' || c == u'}' || c == u'=') {
    token.kind = c == u'{' ? TokenKind::OpenBrace : c == u'}' ? TokenKind::CloseBrace : TokenKind::Equals;
    token.text = c;
    ++at_;
  } else if (c == u'\'') {
    token.kind = TokenKind::Quoted;
    for (std::size_t from = at_ + 1;;) {
      const std::size_t quote = text.find(u'\'', from);
      if (quote == std::u16string::npos) {
        error_ = ScriptError{token.line, "expected a closing ' for the quoted text that begins here"};
        token = Token{TokenKind::End, {}, token.line};
        at_ = text.size();
        return;
      }
      // 'it''s' takes two rounds: it and a quote, then s, giving it's.
      token.text.append(text, from, quote - from);
      if (quote + 1 < text.size() && text[quote + 1] == u'\'') {
        token.text += u'\'';
        from = quote + 2;
      } else {
        at_ = quote + 1;
        break;
      }
    }
  } else {
    token.kind = TokenKind::Word;
    // The first character is no delimiter, so a word takes at least one character and the lexer
    // moves on.
    const std::size_t begin = at_;
    while (at_ < text.size() && !EndsWord(text[at_])) ++at_;
    token.text.assign(text, begin, at_ - begin);
  }
}

std::string DescribeToken(const Token& token) {
  return token.kind == TokenKind::End ? "the end of the script" : ShownText(token.text);
}

}  // namespace vantrel::comkit
