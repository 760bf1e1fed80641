// CoGetClassObject, CoCreateInstance and the ProgID look-ups.
#include "platform/com/classes.h"

#include <string>

#include "platform/base/wstring.h"
#include "platform/com/apartment.h"
#include "platform/com/class_table.h"
#include "platform/com/library_table.h"
#include "platform/com/taskmem.h"
#include "platform/registry/registry.h"

namespace {

// Longest registry string COM reads: a library path or a CLSID.
constexpr DWORD kMaxTextChars = 4096;

// A registry read: the text, or why there is none.
struct ClassesText {
  // Starting as not found lets CoGetClassObject skip the server look-up and still treat the result
  // as a missing entry, so that the handler is tried.
  LSTATUS status = ERROR_FILE_NOT_FOUND;
  std::u16string text;
  bool Found() const { return status == ERROR_SUCCESS; }
  // Missing, or not a string: nothing is registered there. Anything else is the store failing,
  // which is no answer about the class.
  bool StoreFailed() const {
    // ERROR_MORE_DATA is left out too, so text too long for the buffer counts as nothing
    // registered.
    return status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && status != ERROR_UNSUPPORTED_TYPE &&
           status != ERROR_MORE_DATA;
  }
};

// The default value of HKEY_CLASSES_ROOT\path as text.
ClassesText ReadClassesText(const std::u16string& path) {
  WCHAR buffer[kMaxTextChars];
  // RegGetValueW takes the size in bytes, not characters: 4096 characters are 8192 bytes.
  DWORD bytes = sizeof buffer;
  ClassesText read;
  read.status = RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &bytes);
  if (read.Found()) read.text = buffer;
  return read;
}

std::u16string ClassKey(REFCLSID clsid) { return u"CLSID\\" + vantrel::GuidToWide(clsid); }

// A registered path may be quoted, as installers sometimes write it.
std::string LibraryPath(std::u16string text) {
  // The size test matters for a lone quote, which is both front and back and would make size() - 2
  // wrap; such text is left as it is.
  if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') text = text.substr(1, text.size() - 2);
  return vantrel::WideToUtf8(text);
}

}  // namespace

extern "C" HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* server, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_INVALIDARG;
  *object = nullptr;
  if (server != nullptr) return E_INVALIDARG;
  if (!vantrel::IsComInitialized()) return CO_E_NOTINITIALIZED;
  const DWORD inproc = context & CLSCTX_INPROC;
  // A request for only a local or remote server is valid but finds no class here; a context with
  // no server or handler bit at all is a bad argument.
  if (inproc == 0) return (context & CLSCTX_SERVER) != 0 ? REGDB_E_CLASSNOTREG : E_INVALIDARG;
  // Registered objects are consulted before the registry, so they take precedence over a library
  // listed for the same CLSID.
  if (IUnknown* registered = vantrel::com::FindRegisteredClass(clsid, inproc)) {
    const HRESULT hr = registered->QueryInterface(iid, object);
    // Gives back the look-up's reference; on success the interface from QueryInterface carries its
    // own.
    registered->Release();
    return hr;
  }
  const std::u16string key = ClassKey(clsid);
  ClassesText library;
  if ((inproc & CLSCTX_INPROC_SERVER) != 0) library = ReadClassesText(key + u"\\InprocServer32");
  // The handler is a fallback for a missing server entry only. After a store failure it is not
  // tried, because the server may be registered after all, and the failure is reported instead.
  if (!library.Found() && !library.StoreFailed() && (inproc & CLSCTX_INPROC_HANDLER) != 0)
    library = ReadClassesText(key + u"\\InprocHandler32");
  if (library.StoreFailed()) return HRESULT_FROM_WIN32(library.status);
  if (!library.Found() || library.text.empty()) return REGDB_E_CLASSNOTREG;
  return vantrel::com::GetClassObjectFromLibrary(LibraryPath(library.text), clsid, iid, object);
}

extern "C" HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_INVALIDARG;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  // The class object is always requested as IID_IClassFactory; the caller's iid applies only to
  // the instance that the factory makes.
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, object);
  // Released on success and failure alike, since the factory is needed for this one call only.
  factory->Release();
  // A factory may have written to *object before failing, so it is cleared again and the caller
  // sees null with every error.
  if (FAILED(hr)) *object = nullptr;
  return hr;
}

extern "C" void CoFreeUnusedLibraries() { vantrel::com::FreeUnusedLibraries(); }
extern "C" void CoFreeUnusedLibrariesEx(DWORD, DWORD) { vantrel::com::FreeUnusedLibraries(); }

extern "C" HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  *clsid = CLSID_NULL;
  const std::u16string_view name(progId);
  // A ProgID is one key name: a backslash would reach into another key.
  if (name.empty() || name.find(u'\\') != std::u16string_view::npos) return CO_E_CLASSSTRING;
  // For the name "App.Doc" this reads the default value of "App.Doc\CLSID".
  const ClassesText text = ReadClassesText(std::u16string(name) + u"\\CLSID");
  if (text.StoreFailed()) return HRESULT_FROM_WIN32(text.status);
  if (!text.Found()) return CO_E_CLASSSTRING;
  // Text that does not parse as a GUID gives the same error as an unknown name, and *clsid stays
  // CLSID_NULL.
  const auto g = vantrel::ParseGuid(std::u16string_view(text.text));
  if (!g) return CO_E_CLASSSTRING;
  *clsid = *g;
  return S_OK;
}

extern "C" HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
  if (progId == nullptr) return E_INVALIDARG;
  *progId = nullptr;
  const ClassesText read = ReadClassesText(ClassKey(clsid) + u"\\ProgID");
  if (read.StoreFailed()) return HRESULT_FROM_WIN32(read.status);
  const std::u16string& text = read.text;
  if (!read.Found() || text.empty()) return REGDB_E_CLASSNOTREG;
  // The extra character is the NUL: a ProgID of 7 characters takes 16 bytes. The block is task
  // memory that passes to the caller, who frees it with CoTaskMemFree.
  const std::size_t bytes = (text.size() + 1) * sizeof(OLECHAR);
  *progId = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (*progId == nullptr) return E_OUTOFMEMORY;
  std::char_traits<char16_t>::copy(*progId, text.c_str(), text.size() + 1);
  return S_OK;
}
