// Reads a description's tokens into its declarations, as written: names are not yet resolved and
// DISPIDs and slots are not yet assigned (checker.h does that).
#pragma once

#include <string>
#include <vector>

#include "tools/idlc/lexer.h"
#include "tools/idlc/model.h"

namespace vantrel::idlc {

// Throws CompileError at the first token that does not fit the grammar.
Description Parse(const std::vector<Token>& tokens, const std::string& file);

}  // namespace vantrel::idlc
