/*
 * Builds the registry script's tree by recursive descent over the lexer's tokens, looking at most
 * one token ahead. Each root opens a block, a block is a run of entries, and an entry that is a
 * key may open a block of its own one level deeper. The parse methods return false at the first
 * wrong token, Fail having recorded the error, and their callers pass that false straight up.
 * ParseExpandedScript then empties the tree, so half-filled entries are not handed out.
 */
#include "platform/comkit/registrar/parser.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/wstring.h"
#include "platform/comkit/registrar/lexer.h"
#include "platform/comkit/registrar/registrar.h"
#include "platform/comkit/registrar/value_text.h"

namespace vantrel::comkit {

namespace {

struct RootName {
  std::u16string_view name;
  HKEY hive;  // null: a hive this registry does not hold
};

constexpr std::u16string_view kHeldRoots = u"HKCR or HKCU";

// A match with a null hive and no match at all are different answers: ParseRoot reports the hive
// as not held for the first and asks for a root key for the second. The table is static because
// the result points into it.
const RootName* FindRoot(std::u16string_view word) {
  static const std::array<RootName, 14> roots = {{
      {u"HKCR", HKEY_CLASSES_ROOT},
      {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
      {u"HKCU", HKEY_CURRENT_USER},
      {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {u"HKLM", nullptr},
      {u"HKEY_LOCAL_MACHINE", nullptr},
      {u"HKU", nullptr},
      {u"HKEY_USERS", nullptr},
      {u"HKCC", nullptr},
      {u"HKEY_CURRENT_CONFIG", nullptr},
      {u"HKPD", nullptr},
      {u"HKEY_PERFORMANCE_DATA", nullptr},
      {u"HKDD", nullptr},
      {u"HKEY_DYN_DATA", nullptr},
  }};
  for (const RootName& root : roots) {
    if (EqualsIgnoreCase(root.name, word)) return &root;
  }
  return nullptr;
}

// Quoted tokens do not match, so 'val' in quotes can name a key while bare val starts a value.
bool IsWord(const Token& token, std::u16string_view word) {
  return token.kind == TokenKind::Word && EqualsIgnoreCase(token.text, word);
}

bool IsKeyword(const Token& token) {
  return IsWord(token, u"val") || IsWord(token, u"Delete") || IsWord(token, u"NoRemove") ||
         IsWord(token, u"ForceRemove");
}

bool IsName(const Token& token) { return token.kind == TokenKind::Word || token.kind == TokenKind::Quoted; }

class Parser {
 public:
  explicit Parser(const ExpandedScript& script) : lexer_(script) {}

  bool Parse(RegistryScript& tree) {
    // The body runs once before the test, so a script with no tokens fails for want of a root key.
    do {
      ScriptRoot& root = tree.roots.emplace_back();
      if (!ParseRoot(root)) return false;
    } while (lexer_.Peek().kind != TokenKind::End);
    // A quote left open after the last root reads as the end of the script.
    return lexer_.Error() ? Fail(0, {}) : true;
  }

  ScriptError& Error() { return error_; }

 private:
  // A token that could not be read explains every complaint about the End that stands for it.
  bool Fail(int line, std::string message) {
    error_ = lexer_.Error() ? *lexer_.Error() : ScriptError{line, std::move(message)};
    return false;
  }
  bool Expected(const Token& found, std::string_view what) {
    return Fail(found.line, "expected " + std::string(what) + ", found " + DescribeToken(found));
  }

  bool ParseRoot(ScriptRoot& root) {
    const Token name = lexer_.Take();
    // A root must be a bare word; the quoted form is refused even when spelt right.
    const RootName* known = name.kind == TokenKind::Word ? FindRoot(name.text) : nullptr;
    if (known == nullptr) return Expected(name, "a root key (HKCR or HKCU)");
    if (known->hive == nullptr) {
      return Fail(name.line, "the root key " + ShownText(name.text, false) + " is a hive this registry does not hold (use " +
                                 ShownText(kHeldRoots, false) + ")");
    }
    root.hive = known->hive;
    root.line = name.line;
    const Token open = lexer_.Take();
    if (open.kind != TokenKind::OpenBrace) return Expected(open, "'{' after the root key");
    return ParseBlock(root.children, open.line, 1);
  }

  // The entries after a '{' on line openLine, up to and including its '}'.
  bool ParseBlock(std::vector<ScriptEntry>& entries, int openLine, int level) {
    // This bounds the recursion with ParseEntry. The root's block is level 1, so a key directly in
    // it opens level 2, and the check comes before any entry at the new level is read.
    if (level > kMaxNesting) return Fail(openLine, "keys nested deeper than " + std::to_string(kMaxNesting) + " levels");
    while (true) {
      const Token& next = lexer_.Peek();
      if (next.kind == TokenKind::CloseBrace) {
        lexer_.Take();
        return true;
      }
      // The line of the open brace is reported, since the end of the script would not show which
      // block is unclosed.
      if (next.kind == TokenKind::End) return Fail(openLine, "expected a '}' for the '{' on this line before the end of the script");
      // next must not be used past this call, which takes its token. The reference to the new
      // entry holds while it is filled, because nested entries go to its own children.
      if (!ParseEntry(entries.emplace_back(), level)) return false;
    }
  }

  // In HKCR { Foo = s 'x' { val Bar = d '1' } } the entry Foo gets a value and, from a ParseBlock
  // one level down, the child Bar.
  bool ParseEntry(ScriptEntry& entry, int level) {
    const Token first = lexer_.Take();
    entry.line = first.line;
    if (IsWord(first, u"val")) {
      entry.kind = ScriptEntry::Kind::Value;
      if (!ParseName(entry.name, "a value name after val", false)) return false;
      const Token equals = lexer_.Take();
      if (equals.kind != TokenKind::Equals) return Expected(equals, "'=' and the value after the value name");
      return ParseValue(entry.value.emplace());
    }
    if (IsWord(first, u"Delete")) {
      entry.mark = KeyMark::Delete;
      if (!ParseName(entry.name, "a key name after Delete", true)) return false;
      const Token& next = lexer_.Peek();
      // Without this check the '=' or '{' would be taken for the start of the next entry and draw
      // a less fitting message.
      if (next.kind == TokenKind::Equals || next.kind == TokenKind::OpenBrace) {
        return Fail(next.line, "a Delete key takes no value and no subkeys, found " + DescribeToken(next));
      }
      return true;
    }
    if (IsWord(first, u"NoRemove") || IsWord(first, u"ForceRemove")) {
      entry.mark = IsWord(first, u"NoRemove") ? KeyMark::NoRemove : KeyMark::ForceRemove;
      if (!ParseName(entry.name, "a key name after " + WideToUtf8(first.text), true)) return false;
    } else if (IsName(first)) {
      if (!CheckKeyName(first)) return false;
      entry.name = first.text;
    } else {
      return Expected(first, "a key name, val or '}'");
    }
    // Value and block are both optional but come in this order; an '=' after the closing '}' is
    // read as a new entry and fails.
    if (lexer_.Peek().kind == TokenKind::Equals) {
      lexer_.Take();
      if (!ParseValue(entry.value.emplace())) return false;
    }
    if (lexer_.Peek().kind == TokenKind::OpenBrace) {
      const Token open = lexer_.Take();
      return ParseBlock(entry.children, open.line, level + 1);
    }
    return true;
  }

  bool ParseName(std::u16string& name, const std::string& what, bool keyName) {
    const Token token = lexer_.Take();
    // Keywords are words, so this must come before IsName would let them pass.
    if (IsKeyword(token)) {
      return Fail(token.line, "expected " + what + ", found the keyword " + ShownText(token.text, false) +
                                  " (quote a name spelt like a keyword)");
    }
    if (!IsName(token)) return Expected(token, what);
    if (keyName && !CheckKeyName(token)) return false;
    // Only value names can still fail here, CheckKeyName having refused a NUL in a key name. An
    // empty value name is let through, an empty key name is not.
    if (token.text.find(u'\0') != std::u16string::npos) return Fail(token.line, "a value name may not hold a NUL character");
    name = token.text;
    return true;
  }

  bool CheckKeyName(const Token& name) {
    if (name.text.empty()) return Fail(name.line, "a key name may not be empty");
    if (name.text.find(u'\0') != std::u16string::npos) return Fail(name.line, "a key name may not hold a NUL character");
    if (name.text.find(u'\\') != std::u16string::npos) {
      return Fail(name.line, "the key name " + ShownText(name.text) + " holds a backslash: nest the keys in braces instead");
    }
    return true;
  }

  // After '=': the type letter and the text.
  bool ParseValue(ScriptValue& value) {
    const Token type = lexer_.Take();
    if (type.kind != TokenKind::Word || !IsValueTypeLetter(type.text)) return Expected(type, "a value type s, d or b");
    const Token text = lexer_.Take();
    if (!IsName(text)) return Expected(text, "the value's text after its type");
    std::string problem;
    std::optional<ScriptValue> made = MakeScriptValue(type.text, text.text, problem);
    if (!made) return Fail(text.line, std::move(problem));
    value = std::move(*made);
    return true;
  }

  Lexer lexer_;
  ScriptError error_;
};

}  // namespace

bool ParseExpandedScript(const ExpandedScript& script, RegistryScript& tree, ScriptError& error) {
  tree = RegistryScript{};
  Parser parser(script);
  if (parser.Parse(tree)) return true;
  error = std::move(parser.Error());
  tree = RegistryScript{};
  return false;
}

}  // namespace vantrel::comkit
