/*
 * Feeds the statement parser one token at a time, with directives carried out and macros replaced
 * on the way. Open puts the script on a stack of files; Next reads from the top one, an #include
 * pushes another, and the end of a file returns to the one below. Each file keeps its own stack of
 * open conditionals, while the macro table is shared by them all. An expanded macro goes into a
 * queue that Next empties before it reads on. Command-line definitions have to be made before the
 * first Next to cover the whole script. Once the context has failed, Next yields only End.
 */
#include "tools/rc/preprocessor.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "tools/rc/expression.h"

namespace vantrel::rc {
namespace {

// The platform's own headers: their names are built in (constants.h), so an #include of one
// that is not found is skipped instead of failing.
constexpr std::array<std::string_view, 8> kPlatformHeaders = {"windows.h", "winres.h",   "winresrc.h", "afxres.h",
                                                              "winuser.h", "commctrl.h", "winnt.h",    "richedit.h"};

// Compares the whole name without regard to case: Windows.h matches, sdk/windows.h does not.
bool IsPlatformHeader(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(kPlatformHeaders.begin(), kPlatformHeaders.end(), lower) != kPlatformHeaders.end();
}

// Only the path is lowered, so the endings must be given in lower case.
bool EndsWithAny(const std::string& path, std::initializer_list<std::string_view> endings) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::any_of(endings.begin(), endings.end(), [&](std::string_view e) { return lower.ends_with(e); });
}

// The End token is not stored, so blank text gives an empty list. `file` and `line` become the
// origin that later messages show.
std::vector<Token> LexLine(Context& context, int file, const std::string& text, int line) {
  Lexer lexer(context, file, text, line);
  std::vector<Token> tokens;
  for (Token t; (t = lexer.Next()).kind != TokenKind::End;) tokens.push_back(std::move(t));
  return tokens;
}

// Splits "name rest" after a '#': the directive's name and its raw operand text.
void SplitDirective(const std::string& line, std::string& name, std::string& operand) {
  // Blanks after '#' are skipped, but those after the name stay in the operand: "#error bad" gives
  // "error" and " bad", which Directive joins back together as it is.
  std::size_t at = line.find_first_not_of(" \t\r\f\v");
  if (at == std::string::npos) at = line.size();
  std::size_t end = at;
  while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
  name = line.substr(at, end - at);
  operand = line.substr(end);
}

// Lets ExpressionParser read a finished list as if it were the script. Past the last token it
// keeps answering with an end token placed at `end`.
class VectorCursor final : public TokenCursor {
 public:
  VectorCursor(std::vector<Token> tokens, SourceLocation end) : tokens_(std::move(tokens)) { end_.where = end; }
  const Token& Peek() override { return at_ < tokens_.size() ? tokens_[at_] : end_; }
  Token Take() override { return at_ < tokens_.size() ? tokens_[at_++] : end_; }

 private:
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  Token end_;
};

}  // namespace

void Preprocessor::Define(const std::string& definition) {
  const int file = context_.AddFile("<command line>");
  // Splits at the first '=': A=1=2 defines A as 1=2, and A= defines it as empty, which still
  // counts as defined.
  const std::size_t equals = definition.find('=');
  const std::string name = definition.substr(0, equals);
  const std::string value = equals == std::string::npos ? "1" : definition.substr(equals + 1);
  // Lexing the name checks that it is exactly one identifier; an empty name or "A B" is refused.
  const std::vector<Token> tokens = LexLine(context_, file, name, 0);
  if (tokens.size() != 1 || tokens[0].kind != TokenKind::Identifier) {
    context_.Error({file, 0}, "expected NAME or NAME=VALUE, found '" + definition + "'");
    return;
  }
  macros_[name].body = LexLine(context_, file, value, 0);
}

void Preprocessor::Open(const std::string& path) {
  const int file = context_.AddFile(path);
  PushFile(path, file, {file, 0});
}

bool Preprocessor::PushFile(const std::string& path, int file, SourceLocation from) {
  // The script itself takes one of the 16 places, leaving 15 levels of #include. This also ends a
  // file that includes itself without a guard.
  if (frames_.size() >= kMaxIncludeDepth) {
    context_.Error(from, "#include nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
    return false;
  }
  std::optional<std::string> text = context_.Read(path, from);
  if (!text) return false;
  // Each frame has its own allocation, so the Frame& that Next hands to Directive stays valid when
  // an #include grows the stack.
  auto frame = std::make_unique<Frame>();
  frame->text = std::move(*text);
  frame->file = file;
  frame->directivesOnly = EndsWithAny(path, {".h", ".hh", ".hpp", ".hxx", ".c", ".cc", ".cpp"});
  frame->lexer = std::make_unique<Lexer>(context_, frame->file, frame->text);
  frames_.push_back(std::move(frame));
  return true;
}

void Preprocessor::PopFile() {
  const Frame& frame = *frames_.back();
  // A conditional must close in the file that opened it. The innermost open one is reported.
  if (!frame.conditionals.empty()) context_.Error(frame.conditionals.back().where, "#if without #endif");
  frames_.pop_back();
}

// Looking at the innermost conditional is enough, because its state already includes the enclosing
// ones. An included file starts with an empty stack, which is right since #include is obeyed only
// in active text.
bool Preprocessor::Active() const {
  const std::vector<Conditional>& stack = frames_.back()->conditionals;
  return stack.empty() || stack.back().active;
}

Token Preprocessor::Next() {
  while (!context_.failed()) {
    // Queued tokens go straight out: Expand has already replaced every macro in them that may be
    // replaced.
    if (!pending_.empty()) {
      Token token = std::move(pending_.front());
      pending_.pop_front();
      return token;
    }
    if (frames_.empty()) break;
    Frame& frame = *frames_.back();
    // Headers and skipped branches jump from directive to directive. Skipped ones must still be
    // read, or the #endif that ends the branch would be missed. No further directive means the
    // file is done.
    if ((frame.directivesOnly || !Active()) && !frame.lexer->SkipToDirective()) {
      PopFile();
      continue;
    }
    Token token = frame.lexer->Next();
    if (token.kind == TokenKind::End) {
      // After an error the file stays on the stack, so that PopFile does not also complain about
      // an open #if.
      if (!context_.failed()) PopFile();
      continue;
    }
    last_ = token.where;
    // A '#' further along a line is an ordinary token and goes to the parser.
    if (token.IsPunct('#') && token.firstOnLine) {
      Directive(frame, token.where);
    } else if (token.kind == TokenKind::Identifier && macros_.count(token.text) != 0) {
      Expansion expansion;
      Expand(token, expansion);
      // An empty macro queues nothing, and the loop simply reads on.
      pending_.insert(pending_.end(), expansion.tokens.begin(), expansion.tokens.end());
    } else {
      return token;
    }
  }
  Token end;
  end.where = last_;
  return end;
}

void Preprocessor::Directive(Frame& frame, SourceLocation at) {
  std::string name, operand;
  SplitDirective(frame.lexer->RawRestOfLine(), name, operand);
  // Conditionals are handled before the Active test, since nesting has to be followed inside
  // skipped text too.
  if (name == "if" || name == "ifdef" || name == "ifndef" || name == "elif" || name == "else" || name == "endif") {
    HandleConditional(frame, name, operand, at);
    return;
  }
  // In a skipped branch even #error and unknown directives are passed over. A lone '#' is allowed.
  if (!Active() || name.empty() || name == "pragma") return;
  if (name == "include") {
    Include(operand, at);
  } else if (name == "define" || name == "undef") {
    std::vector<Token> tokens = LexLine(context_, frame.file, operand, at.line);
    if (tokens.empty() || tokens[0].kind != TokenKind::Identifier) {
      context_.Error(at, "expected a macro name after #" + name);
    } else if (name == "undef") {
      macros_.erase(tokens[0].text);
    } else if (tokens.size() > 1 && tokens[1].IsPunct('(') && !tokens[1].spaceBefore) {
      // Only a '(' that touches the name is refused: A(x) fails, while A (1) defines A as (1).
      context_.Error(at, "function-like macros are not supported");
    } else {
      // The body is stored unexpanded and a new definition replaces the old. With #define A B, a
      // later #define B 2 still makes A yield 2.
      macros_[tokens[0].text].body.assign(tokens.begin() + 1, tokens.end());
    }
  } else if (name == "error") {
    context_.Error(at, "#error" + operand);
  } else {
    context_.Error(at, "unknown directive #" + name);
  }
}

void Preprocessor::Include(const std::string& operand, SourceLocation at) {
  const std::size_t open = operand.find_first_not_of(" \t\r\f\v");
  const char quote = open == std::string::npos ? '\0' : operand[open];
  const char close = quote == '"' ? '"' : quote == '<' ? '>' : '\0';
  const std::size_t end = close == '\0' ? std::string::npos : operand.find(close, open + 1);
  // Without an opening quote or bracket `end` is npos, so `open` is not used below. The operand is
  // not macro-expanded, so #include NAME is refused.
  if (end == std::string::npos || operand.find_first_not_of(" \t\r\f\v", end + 1) != std::string::npos) {
    context_.Error(at, "expected \"file\" or <file> after #include");
    return;
  }
  const std::string name = operand.substr(open + 1, end - open - 1);
  std::optional<std::string> path = context_.Locate(name, at.file);
  if (!path) {
    // A system header that is not at hand: its names are built in.
    if (quote == '<' || IsPlatformHeader(name)) return;
    context_.Error(at, "cannot find include file '" + name + "'");
    return;
  }
  // The new file becomes the top frame, so its tokens come before the rest of this one. Nothing
  // bars a second inclusion; #ifndef guards do that through the shared macros.
  PushFile(*path, context_.AddFile(*path), at);
}

void Preprocessor::HandleConditional(Frame& frame, const std::string& name, const std::string& operand, SourceLocation at) {
  std::vector<Preprocessor::Conditional>& stack = frame.conditionals;
  // Kept as a lambda so that it runs only when its result matters. A malformed condition in a
  // skipped branch is therefore no error.
  const auto condition = [&] {
    std::vector<Token> args = LexLine(context_, frame.file, operand, at.line);
    if (name == "if" || name == "elif") return EvaluateCondition(std::move(args), at);
    if (args.size() != 1 || args[0].kind != TokenKind::Identifier) {
      context_.Error(at, "expected a macro name after #" + name);
      return false;
    }
    // For ifndef the right side is false, so the result is true exactly when the macro is missing.
    return (macros_.count(args[0].text) != 0) == (name == "ifdef");
  };
  if (name == "if" || name == "ifdef" || name == "ifndef") {
    const bool enclosing = Active();
    const bool value = enclosing && condition();
    // Inside skipped text all the flags are false, and enclosingActive then keeps a later #elif or
    // #else of this group off as well.
    stack.push_back({enclosing, value, value, false, at});
    return;
  }
  if (stack.empty()) {
    context_.Error(at, "#" + name + " without #if");
    return;
  }
  Preprocessor::Conditional& top = stack.back();
  if (name == "endif") {
    stack.pop_back();
  } else if (top.sawElse) {
    context_.Error(at, "#" + name + " after #else");
  } else if (name == "else") {
    top.sawElse = true;
    // In #if 0, #elif 1, #else, the #elif sets `taken`, so the #else stays inactive.
    top.active = top.enclosingActive && !top.taken;
    top.taken = true;
  } else {
    top.active = top.enclosingActive && !top.taken && condition();
    top.taken = top.taken || top.active;
  }
}

// Replaces each `defined` by 1 or 0 before expanding the rest, because expansion would swap the
// tested name for its body. In `defined(A)` at index 0 the name is at 2 and `i` moves to 3, the
// ')'; in `defined A` both are 1.
bool Preprocessor::EvaluateCondition(std::vector<Token> args, SourceLocation at) {
  Expansion expanded;
  for (std::size_t i = 0; i < args.size() && !context_.failed(); ++i) {
    if (args[i].kind != TokenKind::Identifier || args[i].text != "defined") {
      Expand(args[i], expanded);
      continue;
    }
    const bool parenthesized = i + 1 < args.size() && args[i + 1].IsPunct('(');
    const std::size_t nameAt = i + (parenthesized ? 2 : 1);
    if (nameAt >= args.size() || args[nameAt].kind != TokenKind::Identifier ||
        (parenthesized && (nameAt + 1 >= args.size() || !args[nameAt + 1].IsPunct(')')))) {
      context_.Error(at, "expected a macro name after 'defined'");
      return false;
    }
    Token value = args[i];
    value.kind = TokenKind::Number;
    value.number = macros_.count(args[nameAt].text) != 0 ? 1 : 0;
    value.text = value.number != 0 ? "1" : "0";
    expanded.tokens.push_back(std::move(value));
    i = nameAt + (parenthesized ? 1 : 0);
  }
  VectorCursor cursor(std::move(expanded.tokens), at);
  // As in C, a name that is no macro counts as 0.
  ExpressionParser parser(cursor, context_, [](const Token&) { return std::optional<std::uint32_t>(0); });
  const std::optional<std::uint32_t> value = parser.Value("an expression after #if");
  if (value && cursor.Peek().kind != TokenKind::End)
    context_.Error(at, "expected the end of the #if expression, found " + Describe(cursor.Peek()));
  // A condition that failed counts as false, so no branch opens on an error.
  return value.value_or(0) != 0 && !context_.failed();
}

void Preprocessor::Expand(const Token& token, Expansion& out) {
  const auto macro = token.kind == TokenKind::Identifier ? macros_.find(token.text) : macros_.end();
  // A name already being expanded is copied as it stands, which ends self-reference: #define A A B
  // turns A into A B.
  if (macro == macros_.end() || std::find(out.active.begin(), out.active.end(), token.text) != out.active.end()) {
    // The totals cover all of `out`, one macro use in Next or one whole #if line, so macros that
    // double at each level stop early. The test comes before the push, which caps the list at 4096
    // tokens.
    out.bytes += token.text.size() + 2 * token.value.size();
    if (out.tokens.size() >= kMaxExpansionTokens || out.bytes > kMaxExpansionBytes) {
      context_.Error(token.where, "macro expansion too long");
      return;
    }
    out.tokens.push_back(token);
    return;
  }
  if (out.active.size() >= kMaxMacroDepth) {
    context_.Error(token.where, "macros nested more than " + std::to_string(kMaxMacroDepth) + " deep");
    return;
  }
  out.active.push_back(token.text);
  for (Token part : macro->second.body) {
    // `part` is a copy, so the stored body keeps its own places. The result takes the place of the
    // use, and errors then point into the script line that used the macro.
    part.where = token.where;
    part.firstOnLine = false;
    Expand(part, out);
    if (context_.failed()) break;
  }
  // Only names around the current token are barred, so with #define TWO ONE ONE both uses of ONE
  // expand.
  out.active.pop_back();
}

}  // namespace vantrel::rc
