// Scripts from a module's REGISTRY resources, with %MODULE% naming that module's file.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/comkit/registrar/registrar.h"
#include "platform/res/module.h"
#include "platform/res/resources.h"

namespace vantrel::comkit {

namespace {

// The module's file as an absolute path: what a server registers as its InprocServer32, so it
// must not depend on the directory it happened to be loaded from.
bool ModulePath(HINSTANCE module, std::string& path) {
  if (module == nullptr || module == res::MainModule()) {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return false;
    path.assign(buffer, static_cast<std::size_t>(length));
    return true;
  }
  Dl_info info{};
  if (dladdr(module, &info) == 0 || info.dli_fname == nullptr || info.dli_fbase != module) return false;
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr), &std::free);
  path = resolved ? resolved.get() : info.dli_fname;
  return true;
}

HRESULT LastErrorResult() {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace

HRESULT UpdateRegistryFromResource(HINSTANCE module, UINT resourceId, bool registering,
                                   const Replacements& replacements, std::string* error) {
  const auto fail = [&](HRESULT hr, const std::string& why) {
    if (error != nullptr) *error = why + " (REGISTRY resource " + std::to_string(resourceId) + ")";
    return hr;
  };
  if (resourceId > 0xFFFF) return fail(E_INVALIDARG, "resource IDs are 16-bit numbers");
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(resourceId)), u"REGISTRY");
  if (found == nullptr) return fail(LastErrorResult(), "the module has no such resource");
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return fail(LastErrorResult(), "the resource could not be loaded");
  const std::string_view script(static_cast<const char*>(data), SizeofResource(module, found));

  std::string path;
  if (!ModulePath(module, path)) return fail(E_HANDLE, "the module's file could not be found");
  // The caller's replacements come first, so one of its own %MODULE% wins.
  Replacements all = replacements;
  all.emplace_back(u"MODULE", Utf8ToWide(path));
  std::string why;
  const HRESULT hr = RunRegistryScript(script, registering, all, &why);
  return FAILED(hr) ? fail(hr, why) : hr;
}

}  // namespace vantrel::comkit
