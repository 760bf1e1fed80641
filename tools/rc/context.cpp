/*
 * Keeps what the stages of a compile share: file names addressed by index, the list of inputs, the
 * first error and the count of reserved resource bytes.
 */
#include "tools/rc/context.h"

#include <algorithm>

namespace vantrel::rc {

std::string Diagnostic::ToString() const {
  return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
}

int Context::AddFile(std::string name) {
  names_.push_back(std::move(name));
  return static_cast<int>(names_.size()) - 1;
}

void Context::Error(SourceLocation where, std::string message) {
  // An error may come before any file has been named; it then gets an empty file name instead of
  // an index into an empty list.
  if (!error_) error_ = Diagnostic{names_.empty() ? std::string() : names_[where.file], where.line, std::move(message)};
}

bool Context::Reserve(std::size_t bytes, SourceLocation where) {
  // `reserved_` never exceeds the limit, so this subtraction cannot wrap, whereas adding `bytes`
  // first could.
  if (bytes > kMaxResourceBytes - reserved_) {
    Error(where, "the resources grow beyond " + std::to_string(kMaxResourceBytes >> 20) + " MiB");
    // Uses up the budget, so later requests for a byte or more fail too.
    reserved_ = kMaxResourceBytes;
    return false;
  }
  reserved_ += bytes;
  return true;
}

std::optional<std::string> Context::Locate(const std::string& name, int from) const {
  std::string candidate = JoinPath(DirectoryOf(names_[from]), name);
  if (files_.Exists(candidate)) return candidate;
  for (const std::string& dir : includeDirs_) {
    candidate = JoinPath(dir, name);
    if (files_.Exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Context::Read(const std::string& path, SourceLocation where) {
  std::string why;
  std::optional<std::string> bytes = files_.Read(path, why);
  if (!bytes) {
    Error(where, "cannot read '" + path + "': " + why);
    return std::nullopt;
  }
  // A file read several times is listed once, at its first position.
  if (std::find(inputs_.begin(), inputs_.end(), path) == inputs_.end()) inputs_.push_back(path);
  return bytes;
}

}  // namespace vantrel::rc
