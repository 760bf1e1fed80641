// A bad description: where it went wrong and what was expected there. The compiler stops at the
// first one and writes nothing.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/idlc/model.h"

namespace vantrel::idlc {

class CompileError : public std::runtime_error {
 public:
  CompileError(const Location& where, const std::string& message)
      : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": error: " + message) {}
};

}  // namespace vantrel::idlc
