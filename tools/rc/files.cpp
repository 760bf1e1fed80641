/*
 * Implements the disk and memory sources behind one interface, and the path helpers used to look
 * for a file beside another one. A failed read returns nullopt and puts the reason in `why`.
 */
#include "tools/rc/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vantrel::rc {

bool DiskFiles::Exists(const std::string& path) const {
  struct stat info {};
  // Only regular files count, so a directory of the same name does not satisfy a search.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> DiskFiles::Read(const std::string& path, std::string& why) const {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
    // Tested before appending, so the text in memory never exceeds the limit.
    if (bytes.size() + got > kMaxFileBytes) {
      why = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
      return std::nullopt;
    }
    bytes.append(chunk, got);
  }
  // fread returns 0 at the end of the file and on failure alike; only ferror tells a complete file
  // from a broken read.
  if (std::ferror(file.get()) != 0) {
    why = "read error";
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> MemoryFiles::Read(const std::string& path, std::string& why) const {
  const auto it = files_.find(path);
  if (it == files_.end()) {
    why = "No such file or directory";
    return std::nullopt;
  }
  return it->second;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  // An absolute name ignores `dir`, and an empty `dir` leaves the name relative to the working
  // directory. With "res", "icons\a.ico" becomes "res/icons/a.ico".
  if (dir.empty() || (!path.empty() && path[0] == '/')) return path;
  return dir + "/" + path;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // A slash at the very start is kept, so "/a.rc" gives "/", while "x/a.rc" gives "x" and "a.rc"
  // an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace vantrel::rc
