// The preprocessor: directives, object-like macros and included files, between the lexer and
// the statement parsers.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/rc/context.h"
#include "tools/rc/lexer.h"

namespace vantrel::rc {

inline constexpr std::size_t kMaxIncludeDepth = 16;
inline constexpr std::size_t kMaxMacroDepth = 32;
inline constexpr std::size_t kMaxExpansionTokens = 4096;

class Preprocessor {
 public:
  explicit Preprocessor(Context& context) : context_(context) {}

  // `definition` is "NAME" or "NAME=VALUE" (VALUE defaults to 1).
  void Define(const std::string& definition);
  // Starts reading the script at `path`.
  void Open(const std::string& path);
  // The next token of the script, macros expanded; End at the end or after an error.
  Token Next();

 private:
  struct Conditional {
    bool enclosingActive;
    bool active;
    bool taken;
    bool sawElse;
    SourceLocation where;
  };
  struct Frame {
    std::string text;
    std::unique_ptr<Lexer> lexer;
    int file = 0;
    // Headers and C sources contribute only their directives, as with the platform's compiler.
    bool directivesOnly = false;
    std::vector<Conditional> conditionals;
  };
  struct Macro {
    std::vector<Token> body;
  };

  bool PushFile(const std::string& path, int file, SourceLocation from);
  void PopFile();
  bool Active() const;
  void Directive(Frame& frame, SourceLocation at);
  void Include(const std::string& operand, SourceLocation at);
  void HandleConditional(Frame& frame, const std::string& name, const std::string& operand, SourceLocation at);
  bool EvaluateCondition(std::vector<Token> args, SourceLocation at);
  // The tokens that one use of a name becomes.
  struct Expansion {
    std::vector<Token> tokens;
    std::vector<std::string> active;  // the macros being expanded, which do not expand again
    std::size_t bytes = 0;
  };
  // Appends `token`, expanded if it names a macro, to `out`.
  void Expand(const Token& token, Expansion& out);

  Context& context_;
  std::vector<std::unique_ptr<Frame>> frames_;
  std::map<std::string, Macro> macros_;
  std::deque<Token> pending_;
  SourceLocation last_;
};

}  // namespace vantrel::rc
