// State of one compile shared by every stage: the files read, the first error, the limits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/rc/files.h"
#include "tools/rc/rc.h"

namespace vantrel::rc {

// No script of ours comes near it: the resources of one script, and the text of one macro
// expansion, may not grow beyond these.
inline constexpr std::size_t kMaxResourceBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxExpansionBytes = std::size_t{1} << 20;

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

  // Counts `bytes` more of resource data against kMaxResourceBytes; false after reporting when
  // that is exceeded. Every stage that grows resources from the script calls it.
  bool Reserve(std::size_t bytes, SourceLocation where);

 private:
  FileSource& files_;
  std::vector<std::string> includeDirs_;
  std::vector<std::string> names_;
  std::vector<std::string> inputs_;
  std::optional<Diagnostic> error_;
  std::size_t reserved_ = 0;
};

}  // namespace vantrel::rc
