// vantrel-rc [-I dir]... [-D NAME[=VALUE]]... -o out.cpp [--blob out.bin] [--depfile out.d] script.rc
//
// Compiles a resource script into the C++ source that embeds it (and optionally the bare blob
// and a dependency file for the build). On an error it prints "file:line: message", writes
// nothing and exits with 1; a usage error exits with 2.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/rc/blob_writer.h"
#include "tools/rc/embed_writer.h"
#include "tools/rc/files.h"
#include "tools/rc/output.h"
#include "tools/rc/rc.h"

namespace {

// Returns the exit code, so that callers can end with return Usage(...).
int Usage(const char* problem) {
  std::fprintf(stderr, "vantrel-rc: %s\n", problem);
  std::fprintf(stderr,
               "usage: vantrel-rc [-I dir]... [-D NAME[=VALUE]]... -o out.cpp [--blob out.bin] [--depfile out.d] "
               "script.rc\n");
  return 2;
}

}  // namespace

// Nothing is written until the script has compiled and the blob has been laid out, so an error in
// the script leaves existing outputs as they were.
int main(int argc, char** argv) {
  vantrel::rc::CompileOptions options;
  std::string script, source, blobPath, depfile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves i onto the value, so the loop does not read it as an option: with -o out.cpp, i goes
    // from -o to out.cpp and the loop's ++i passes it.
    const auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    // Fetches the operand of a separate -I or -D; joined forms such as -Iinclude are cut apart
    // below.
    if ((arg == "-I" || arg == "-D") && !value(v)) return Usage(("missing value after " + arg).c_str());
    if (arg == "-I") {
      options.includeDirs.push_back(v);
    } else if (arg.rfind("-I", 0) == 0 && arg.size() > 2) {
      options.includeDirs.push_back(arg.substr(2));
    } else if (arg == "-D") {
      options.defines.push_back(v);
    } else if (arg.rfind("-D", 0) == 0 && arg.size() > 2) {
      options.defines.push_back(arg.substr(2));
    } else if (arg == "-o" || arg == "--blob" || arg == "--depfile") {
      // A repeated option replaces the earlier path.
      if (!value(arg == "-o" ? source : arg == "--blob" ? blobPath : depfile))
        return Usage(("missing value after " + arg).c_str());
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else if (script.empty()) {
      script = arg;
    } else {
      return Usage("more than one script");
    }
  }
  if (script.empty() || source.empty()) return Usage("a script and -o are needed");

  vantrel::rc::DiskFiles files;
  const vantrel::rc::CompileResult result = vantrel::rc::Compile(script, files, options);
  if (result.error) {
    std::fprintf(stderr, "%s\n", result.error->ToString().c_str());
    return 1;
  }
  std::string why;
  const std::optional<std::vector<std::uint8_t>> blob = vantrel::rc::WriteBlob(result.resources, why);
  // For failures that belong to no single line: prints the script's path with the reason and gives
  // the exit code.
  const auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", script.c_str(), what.c_str());
    return 1;
  };
  if (!blob) return fail(why);
  // A view of the blob's bytes, not a copy, so blob must outlive it.
  const std::string_view bytes(reinterpret_cast<const char*>(blob->data()), blob->size());
  if (!blobPath.empty() && !vantrel::rc::WriteFileAtomically(blobPath, bytes, why)) return fail(why);
  if (!vantrel::rc::WriteFileAtomically(source, vantrel::rc::WriteEmbeddingSource(*blob, script), why)) return fail(why);
  // The rule's target is the C++ source, not the blob, and its inputs are those that Compile
  // returned.
  if (!depfile.empty() &&
      !vantrel::rc::WriteFileAtomically(depfile, vantrel::rc::DepfileText(source, result.inputs), why))
    return fail(why);
  return 0;
}
