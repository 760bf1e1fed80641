// regsvr [-u] LIBRARY: registers (or with -u unregisters) an in-process COM server library by
// calling its DllRegisterServer (DllUnregisterServer), in the registry VANTREL_REGISTRY names.
// Prints the HRESULT in hexadecimal with its name; exits 0 only when it succeeded, 1 when the call
// failed or the library is not a regular file, cannot be loaded or lacks the export, 2 for a bad
// command line (an empty LIBRARY among them).
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/posix_owners.h"
#include "platform/com/apartment.h"
#include "platform/com/comerrors.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: regsvr [-u] LIBRARY\n");
  return 2;
}

// dlopen searches the loader's path for a bare name; a file in the current folder is meant.
std::string LoadablePath(const std::string& library) {
  if (library.find('/') == std::string::npos) return "./" + library;
  return library;
}

// Only a regular file is handed to the loader: it would wait for ever on a FIFO, and read a
// device or a folder to no purpose. Says why not on standard error.
bool IsRegularFile(const std::string& library) {
  struct stat info {};
  if (::stat(library.c_str(), &info) != 0) {
    std::fprintf(stderr, "regsvr: cannot load %s: %s\n", library.c_str(), std::strerror(errno));
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "regsvr: cannot load %s: it is not a regular file\n", library.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  int at = 1;
  if (at < argc && std::strcmp(argv[at], "-u") == 0) {
    unregister = true;
    ++at;
  }
  if (at + 1 != argc || argv[at][0] == '-') return Usage();
  const std::string library = argv[at];
  // dlopen would take an empty name for the program itself.
  if (library.empty()) {
    std::fprintf(stderr, "regsvr: the library name is empty\n");
    return Usage();
  }
  if (!IsRegularFile(library)) return 1;
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";

  // Unloaded last, after COM is uninitialised.
  const vantrel::UniqueLibrary handle(dlopen(LoadablePath(library).c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!handle) {
    const char* why = dlerror();
    std::fprintf(stderr, "regsvr: cannot load %s: %s\n", library.c_str(), why != nullptr ? why : "unknown reason");
    return 1;
  }
  using Entry = HRESULT (*)();
  auto call = reinterpret_cast<Entry>(dlsym(handle.get(), entry));
  if (call == nullptr) {
    std::fprintf(stderr, "regsvr: %s has no %s export\n", library.c_str(), entry);
    return 1;
  }
  const HRESULT init = CoInitialize(nullptr);
  const HRESULT hr = call();
  const std::string_view name = vantrel::HresultName(hr);
  std::printf("%s %s: 0x%08X %.*s\n", entry, library.c_str(), static_cast<unsigned>(hr),
              static_cast<int>(name.empty() ? 7 : name.size()), name.empty() ? "unknown" : name.data());
  if (SUCCEEDED(init)) CoUninitialize();
  return SUCCEEDED(hr) ? 0 : 1;
}
