#include "platform/com/library_table.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/debugout.h"
#include "platform/base/posix_owners.h"
#include "platform/base/wstring.h"

namespace vantrel::com {

namespace {

// One dlopen reference, dropped with the owner.
class Library {
 public:
  Library(UniqueLibrary handle, LPFNGETCLASSOBJECT get, LPFNCANUNLOADNOW canUnload)
      : handle_(std::move(handle)), get_(get), canUnload_(canUnload) {}

  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const { return get_(clsid, iid, object); }
  // A library without DllCanUnloadNow stays loaded.
  bool CanUnloadNow() const { return canUnload_ != nullptr && canUnload_() == S_OK; }

 private:
  UniqueLibrary handle_;
  LPFNGETCLASSOBJECT get_;
  LPFNCANUNLOADNOW canUnload_;
};

struct Table {
  // Recursive: a library's static initialisers and DllCanUnloadNow may come back into COM.
  std::recursive_mutex mutex;
  std::map<std::string, std::shared_ptr<Library>> libraries;
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: unloading at exit would run foreign code late
  return *table;
}

HRESULT LoadFailure(REFCLSID clsid, const std::string& path, const std::string& reason, HRESULT hr) {
  std::string line = "CoGetClassObject: cannot load " + WideToUtf8(GuidToWide(clsid)) + " from " + path + ": ";
  for (char c : reason) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += "\n";
  OutputDebugStringA(line.c_str());
  return hr;
}

// The name the table knows a library by: its real path when it has one.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

HRESULT Load(const std::string& path, REFCLSID clsid, std::shared_ptr<Library>& out) {
  const bool searched = path.find('/') == std::string::npos;  // a bare name: the loader searches
  if (!searched && ::access(path.c_str(), F_OK) != 0) return LoadFailure(clsid, path, "no such file", CO_E_DLLNOTFOUND);
  UniqueLibrary handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!handle) {
    const char* why = dlerror();
    return LoadFailure(clsid, path, why != nullptr ? why : "dlopen failed", searched ? CO_E_DLLNOTFOUND : CO_E_ERRORINDLL);
  }
  auto get = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(handle.get(), "DllGetClassObject"));
  if (get == nullptr) return LoadFailure(clsid, path, "it has no DllGetClassObject export", CO_E_ERRORINDLL);
  auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(handle.get(), "DllCanUnloadNow"));
  out = std::make_shared<Library>(std::move(handle), get, canUnload);
  return S_OK;
}

}  // namespace

HRESULT GetClassObjectFromLibrary(const std::string& path, REFCLSID clsid, REFIID iid, void** object) {
  std::shared_ptr<Library> library;
  {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    const std::string name = Canonical(path);
    auto it = t.libraries.find(name);
    if (it == t.libraries.end()) {
      const HRESULT hr = Load(path, clsid, library);
      if (FAILED(hr)) return hr;
      t.libraries.emplace(name, library);
    } else {
      library = it->second;
    }
  }
  // Our reference keeps the library loaded through the call.
  return library->GetClassObject(clsid, iid, object);
}

void FreeUnusedLibraries() {
  std::vector<std::shared_ptr<Library>> unloading;
  {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    for (auto it = t.libraries.begin(); it != t.libraries.end();) {
      if (it->second.use_count() == 1 && it->second->CanUnloadNow()) {
        unloading.push_back(std::move(it->second));
        it = t.libraries.erase(it);
      } else {
        ++it;
      }
    }
  }
  // dlclose runs the libraries' static destructors, which may call into COM: not under the lock.
  unloading.clear();
}

}  // namespace vantrel::com
