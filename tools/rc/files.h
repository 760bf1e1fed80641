// Where the compiler reads its inputs from: the disk, or memory for tests and the fuzzer.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace vantrel::rc {

// No input of a resource script comes near this; a larger file is refused, not read.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

class FileSource {
 public:
  virtual bool Exists(const std::string& path) const = 0;
  // The file's bytes, or nullopt with the reason in `why`.
  virtual std::optional<std::string> Read(const std::string& path, std::string& why) const = 0;

 protected:
  ~FileSource() = default;
};

class DiskFiles final : public FileSource {
 public:
  bool Exists(const std::string& path) const override;
  std::optional<std::string> Read(const std::string& path, std::string& why) const override;
};

class MemoryFiles final : public FileSource {
 public:
  void Add(std::string path, std::string bytes) { files_[std::move(path)] = std::move(bytes); }
  bool Exists(const std::string& path) const override { return files_.count(path) != 0; }
  std::optional<std::string> Read(const std::string& path, std::string& why) const override;

 private:
  std::map<std::string, std::string> files_;
};

// Paths as scripts write them: either slash separates, and a relative name is taken from `dir`.
std::string JoinPath(const std::string& dir, const std::string& name);
std::string DirectoryOf(const std::string& path);

}  // namespace vantrel::rc
