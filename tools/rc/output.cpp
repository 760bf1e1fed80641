/*
 * Replaces output files whole, by writing a temporary file and renaming it over the path, and
 * builds the make rule that lists a compile's inputs.
 */
#include "tools/rc/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantrel::rc {

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& why) {
  std::string temporary = path + ".XXXXXX";
  // mkstemp puts the name it chose into the string. The file is in the directory of `path`, so the
  // rename stays within one file system.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    why = "cannot create a file beside '" + path + "': " + std::strerror(errno);
    return false;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes. A result of 0 counts as failure, or the loop might
    // not end.
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  if (!ok) why = "cannot write '" + temporary + "': " + std::strerror(errno);
  // mkstemp makes the file private; outputs are ordinary build files.
  if (ok && fchmod(fd, 0644) != 0) {
    ok = false;
    why = "cannot set the mode of '" + temporary + "'";
  }
  // Closes in either case. A write error may surface only here, so this comes before the rename.
  if (close(fd) != 0 && ok) {
    ok = false;
    why = "cannot write '" + temporary + "': " + std::strerror(errno);
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    why = "cannot rename '" + temporary + "' to '" + path + "': " + std::strerror(errno);
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
}

std::string DepfileText(const std::string& target, const std::vector<std::string>& inputs) {
  const auto escape = [](const std::string& path) {
    std::string out;
    for (char c : path) {
      if (c == ' ' || c == '#' || c == '\\') out += '\\';
      if (c == '$') out += '$';
      out += c;
    }
    return out;
  };
  std::string text = escape(target) + ":";
  for (const std::string& input : inputs) text += " \\\n  " + escape(input);
  return text + "\n";
}

}  // namespace vantrel::rc
