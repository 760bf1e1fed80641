// LoadTypeLib and its variants: from memory, from a compiled library file, from a shared library.
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/posix_owners.h"
#include "platform/base/wstring.h"
#include "platform/res/module.h"
#include "platform/typelib/library_data.h"
#include "platform/typelib/module_typelib.h"
#include "platform/typelib/type_lib_object.h"
#include "platform/typelib/typelib.h"

namespace vantrel {

HRESULT LoadTypeLibFromMemory(const void* data, std::size_t size, ITypeLib** lib) {
  if (lib == nullptr) return E_INVALIDARG;
  *lib = nullptr;
  try {
    typelib::LibraryData parsed;
    const HRESULT hr = typelib::ParseLibrary(data, size, parsed);
    if (FAILED(hr)) return hr;
    return typelib::TypeLib::Create(std::move(parsed), lib);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;  // the bounds keep this to a real shortage
  }
}

}  // namespace vantrel

namespace {

constexpr unsigned char kElfMagic[4] = {0x7F, 'E', 'L', 'F'};

// A file's bytes, or only whether it is a shared library; a compiled library past the format's
// size limit is refused before it is read.
HRESULT ReadTypeLibFile(const std::string& path, std::vector<unsigned char>& out, bool& sharedLibrary) {
  const vantrel::UniqueFile f(std::fopen(path.c_str(), "rb"));
  if (!f) return TYPE_E_CANTLOADLIBRARY;
  unsigned char magic[sizeof kElfMagic] = {};
  const std::size_t got = std::fread(magic, 1, sizeof magic, f.get());
  sharedLibrary = got == sizeof magic && std::memcmp(magic, kElfMagic, sizeof magic) == 0;
  if (sharedLibrary) return S_OK;
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return TYPE_E_IOERROR;
  const long size = std::ftell(f.get());
  if (size < 0) return TYPE_E_IOERROR;
  if (static_cast<unsigned long>(size) > vantrel::typelib::format::kMaxFileBytes) return TYPE_E_INVDATAREAD;
  out.resize(static_cast<std::size_t>(size));
  std::rewind(f.get());
  if (std::fread(out.data(), 1, out.size(), f.get()) != out.size()) return TYPE_E_IOERROR;
  return S_OK;
}

// A shared library's resource TYPELIB 1. Loading the library runs its initializers, which
// register its resources.
HRESULT LoadFromSharedLibrary(const std::string& path, ITypeLib** lib) {
  // The library loaded is a copy, so the module may go when this reference does.
  const vantrel::UniqueLibrary library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!library) return TYPE_E_CANTLOADLIBRARY;
  link_map* map = nullptr;
  if (dlinfo(library.get(), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return TYPE_E_CANTLOADLIBRARY;
  return vantrel::typelib::LoadModuleTypeLib(vantrel::res::ModuleOf(map->l_ld), lib);
}

}  // namespace

extern "C" HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** lib) {
  if (file == nullptr || lib == nullptr) return E_INVALIDARG;
  *lib = nullptr;
  const std::string path = vantrel::WideToUtf8(file);
  std::vector<unsigned char> bytes;
  bool sharedLibrary = false;
  const HRESULT hr = ReadTypeLibFile(path, bytes, sharedLibrary);
  if (FAILED(hr)) return hr;
  if (sharedLibrary) return LoadFromSharedLibrary(path, lib);
  return vantrel::LoadTypeLibFromMemory(bytes.data(), bytes.size(), lib);
}

extern "C" HRESULT LoadTypeLibEx(LPCOLESTR file, REGKIND kind, ITypeLib** lib) {
  HRESULT hr = LoadTypeLib(file, lib);
  if (FAILED(hr) || kind != REGKIND_REGISTER) return hr;
  hr = RegisterTypeLib(*lib, file, nullptr);
  if (FAILED(hr)) {
    (*lib)->Release();
    *lib = nullptr;
  }
  return hr;
}
