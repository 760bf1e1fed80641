// State of one compile shared by every stage: the files read, the first error, the limits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/rc/files.h"
#include "tools/rc/rc.h"

namespace vantrel::rc {

struct SourceLocation {
  int file = 0;
  int line = 0;
};

class Context {
 public:
  Context(FileSource& files, std::vector<std::string> includeDirs)
      : files_(files), includeDirs_(std::move(includeDirs)) {}

  // Names a file for locations; returns its index.
  int AddFile(std::string name);
  const std::string& FileName(int index) const { return names_[index]; }

  // Keeps the first error only: later ones are usually its consequences.
  void Error(SourceLocation where, std::string message);
  bool failed() const { return error_.has_value(); }
  const std::optional<Diagnostic>& error() const { return error_; }

  // `name` as a script writes it, beside the file `from`, else in the include directories.
  std::optional<std::string> Locate(const std::string& name, int from) const;
  // Reads a file and records it as an input; nullopt after reporting why at `where`.
  std::optional<std::string> Read(const std::string& path, SourceLocation where);
  const std::vector<std::string>& inputs() const { return inputs_; }

 private:
  FileSource& files_;
  std::vector<std::string> includeDirs_;
  std::vector<std::string> names_;
  std::vector<std::string> inputs_;
  std::optional<Diagnostic> error_;
};

}  // namespace vantrel::rc
