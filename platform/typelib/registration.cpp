// RegisterTypeLib, UnRegisterTypeLib, QueryPathOfRegTypeLib and LoadRegTypeLib: the TypeLib and
// Interface keys of HKEY_CLASSES_ROOT.
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wstring.h"
#include "platform/com/com_ptr.h"
#include "platform/registry/registry.h"
#include "platform/registry/transaction.h"
#include "platform/typelib/typelib.h"

namespace {

using vantrel::ComPtr;
using vantrel::UniqueBstr;
using vantrel::UniqueHkey;

// The marshallers COM names for automation interfaces and for pure dispinterfaces.
constexpr char16_t kAutomationProxy[] = u"{00020424-0000-0000-C000-000000000046}";
constexpr char16_t kDispatchProxy[] = u"{00020420-0000-0000-C000-000000000046}";

// Runs body, turning a failed allocation into E_OUTOFMEMORY: nothing is thrown across the API.
template <class Body>
HRESULT Guarded(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// Gives lowercase digits without prefix or leading zeros, the form used in key names: 1033 becomes
// "409", 10 becomes "a" and 0 stays "0".
std::u16string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return vantrel::Utf8ToWide(text);
}

// Both parts are hexadecimal, so version 1.10 is stored under "1.a". QueryPathOfRegTypeLib reads
// the parts back with ParseHex.
std::u16string VersionText(WORD major, WORD minor) { return Hex(major) + u"." + Hex(minor); }

std::u16string GuidText(REFGUID g) { return vantrel::GuidToWide(g); }

// SYS_WIN32 and values outside the enumeration share the default branch.
const char16_t* SysKindKey(SYSKIND kind) {
  switch (kind) {
    case SYS_WIN16:
      return u"win16";
    case SYS_WIN64:
      return u"win64";
    case SYS_MAC:
      return u"mac";
    default:
      return u"win32";
  }
}

// Creates the key and its missing parents; a null name sets the key's default value.
bool SetString(const std::u16string& path, const char16_t* name, std::u16string_view text) {
  UniqueHkey key;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr) !=
      ERROR_SUCCESS)
    return false;
  // The copy guarantees a terminator, which a string_view does not. The size written is in bytes
  // and includes it: "abc" is stored as 8 bytes.
  const std::u16string value(text);
  return RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

// Asks for the size first, then the data. A missing value, or one that is not REG_SZ, gives
// nullopt, while a stored empty string gives an empty string.
std::optional<std::u16string> GetString(HKEY root, const std::u16string& path, const char16_t* name) {
  DWORD bytes = 0;
  if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS || bytes < 2)
    return std::nullopt;
  std::u16string text(bytes / sizeof(char16_t), u'\0');
  if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  // The byte count includes the terminator, so 8 bytes make a buffer of 4 characters, cut here to
  // the 3 before the terminator.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// Collects the names before returning, so a caller can delete the subkeys while it walks the list
// without disturbing the enumeration index. A key that cannot be opened gives the same empty list
// as one without subkeys.
std::vector<std::u16string> SubkeyNames(HKEY root, const std::u16string& path) {
  std::vector<std::u16string> names;
  UniqueHkey key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    // Counts characters and is reset on each pass, because RegEnumKeyExW replaces the capacity
    // with the length of the name. A key name has at most 255 characters, which leaves room for
    // the terminator.
    DWORD chars = 256;
    if (RegEnumKeyExW(key.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, chars);
  }
  return names;
}

bool ParseHex(std::u16string_view text, unsigned& out) {
  // Four digits at most keep the result within 0xFFFF, so it fits the WORD a version part is held
  // in. "1a" gives 1 * 16 + 10 = 26. After a false return, out may hold a partial value.
  if (text.empty() || text.size() > 4) return false;
  out = 0;
  for (char16_t c : text) {
    const int v = c >= u'0' && c <= u'9'   ? c - u'0'
                  : c >= u'a' && c <= u'f' ? c - u'a' + 10
                  : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                           : -1;
    if (v < 0) return false;
    out = out * 16 + static_cast<unsigned>(v);
  }
  return true;
}

// The folder of a path, without its last separator.
std::u16string FolderOf(std::u16string_view path) {
  // Either separator counts: "C:\lib\a.tlb" gives "C:\lib". A bare file name gives an empty
  // string.
  const auto slash = path.find_last_of(u"/\\");
  return std::u16string(slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash));
}

// What RegisterTypeLib writes for one type, if it writes anything.
struct InterfaceEntry {
  std::u16string iid, name;
  // Points at one of the two constants above, so the entry does not own it.
  const char16_t* proxy;
};

// Appends an entry for each type that automation can marshal. On failure out may already hold some
// entries, and RegisterTypeLib returns without using them.
HRESULT InterfacesOf(ITypeLib* lib, std::vector<InterfaceEntry>& out) {
  const UINT count = lib->GetTypeInfoCount();
  for (UINT i = 0; i < count; ++i) {
    ComPtr<ITypeInfo> info;
    HRESULT hr = lib->GetTypeInfo(i, info.put());
    if (FAILED(hr)) return hr;
    TYPEATTR* attr = nullptr;
    hr = info->GetTypeAttr(&attr);
    if (FAILED(hr)) return hr;
    // The attributes belong to info, so what is needed later is copied out before they are
    // released.
    const TYPEKIND kind = attr->typekind;
    const WORD flags = attr->wTypeFlags;
    const GUID iid = attr->guid;
    info->ReleaseTypeAttr(attr);
    // A vtable interface qualifies only when it is marked as automation compatible, since the
    // automation marshaller works from the type description. Enumerations, records, coclasses and
    // plain interfaces are skipped.
    const bool automation = kind == TKIND_DISPATCH || (kind == TKIND_INTERFACE && (flags & TYPEFLAG_FOLEAUTOMATION));
    if (!automation) continue;
    UniqueBstr name;
    hr = info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr);
    if (FAILED(hr)) return hr;
    // A dual interface also reports TKIND_DISPATCH, but it has vtable methods of its own to
    // marshal, so it gets the automation proxy. Only a dispatch interface without the dual flag
    // gets the dispatch proxy.
    const bool pureDispatch = kind == TKIND_DISPATCH && !(flags & TYPEFLAG_FDUAL);
    out.push_back({GuidText(iid), std::u16string(name.view()), pureDispatch ? kDispatchProxy : kAutomationProxy});
  }
  return S_OK;
}

}  // namespace

// Reads what it needs from the library before opening the transaction, so a library that cannot be
// read fails before any key is written.
extern "C" HRESULT RegisterTypeLib(ITypeLib* lib, LPCOLESTR fullPath, LPCOLESTR helpDir) {
  return Guarded([&]() -> HRESULT {
    if (lib == nullptr || fullPath == nullptr) return E_INVALIDARG;
    TLIBATTR* attr = nullptr;
    HRESULT hr = lib->GetLibAttr(&attr);
    if (FAILED(hr)) return hr;
    const TLIBATTR a = *attr;
    lib->ReleaseTLibAttr(attr);
    UniqueBstr name, doc;
    hr = lib->GetDocumentation(-1, name.put(), doc.put(), nullptr, nullptr);
    if (FAILED(hr)) return hr;
    std::vector<InterfaceEntry> interfaces;
    hr = InterfacesOf(lib, interfaces);
    if (FAILED(hr)) return hr;

    const std::u16string libid = GuidText(a.guid);
    const std::u16string version = VersionText(a.wMajorVerNum, a.wMinorVerNum);
    const std::u16string key = u"TypeLib\\" + libid + u"\\" + version;
    // Without a help folder from the caller, the folder of the library file is recorded.
    const std::u16string folder = helpDir ? std::u16string(helpDir) : FolderOf(fullPath);

    vantrel::RegistryTransaction transaction;
    if (transaction.Status() != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
    // For version 1.0 and locale 0x409 the path goes under TypeLib\{libid}\1.0\409\win32. The
    // platform key is win32 whatever the library's own syskind says, and QueryPathOfRegTypeLib
    // reads that same key. The flags are written in decimal, unlike the version and the locale.
    bool ok = SetString(key, nullptr, doc.view().empty() ? name.view() : doc.view()) &&
              SetString(key + u"\\" + Hex(a.lcid) + u"\\" + SysKindKey(SYS_WIN32), nullptr, fullPath) &&
              SetString(key + u"\\FLAGS", nullptr, vantrel::Utf8ToWide(std::to_string(a.wLibFlags))) &&
              SetString(key + u"\\HELPDIR", nullptr, folder);
    for (const InterfaceEntry& e : interfaces) {
      const std::u16string ikey = u"Interface\\" + e.iid;
      // Once ok is false the remaining writes are skipped, and the commit below is not reached.
      ok = ok && SetString(ikey, nullptr, e.name) && SetString(ikey + u"\\ProxyStubClsid", nullptr, e.proxy) &&
           SetString(ikey + u"\\ProxyStubClsid32", nullptr, e.proxy) &&
           SetString(ikey + u"\\TypeLib", nullptr, libid) && SetString(ikey + u"\\TypeLib", u"Version", version);
    }
    if (!ok || transaction.Commit() != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
    return S_OK;
  });
}

// Deletes from the leaves upward: interfaces, platform, locale, version, library. Each parent goes
// only when nothing else registered remains under it, so other versions, locales and platforms
// keep their keys. The version must be the exact one registered; no higher minor version stands in
// for it.
extern "C" HRESULT UnRegisterTypeLib(REFGUID libidGuid, WORD major, WORD minor, LCID lcid, SYSKIND syskind) {
  return Guarded([&]() -> HRESULT {
    const std::u16string libid = GuidText(libidGuid);
    const std::u16string version = VersionText(major, minor);
    const std::u16string libKey = u"TypeLib\\" + libid;
    const std::u16string versionKey = libKey + u"\\" + version;
    const std::u16string localeKey = versionKey + u"\\" + Hex(lcid);

    vantrel::RegistryTransaction transaction;
    if (transaction.Status() != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
    UniqueHkey probe;
    // A combination that was never registered fails here, before anything is deleted.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (localeKey + u"\\" + SysKindKey(syskind)).c_str(), 0, KEY_READ, probe.put()) !=
        ERROR_SUCCESS)
      return TYPE_E_REGISTRYACCESS;
    // Closes the handle before the same key is deleted below.
    probe.reset();

    // Every interface registered for this library and version, found from the keys themselves,
    // so a library file that has gone away can still be unregistered.
    bool ok = true;
    for (const std::u16string& iid : SubkeyNames(HKEY_CLASSES_ROOT, u"Interface")) {
      const std::u16string typeLibKey = u"Interface\\" + iid + u"\\TypeLib";
      const auto owner = GetString(HKEY_CLASSES_ROOT, typeLibKey, nullptr);
      const auto ownerVersion = GetString(HKEY_CLASSES_ROOT, typeLibKey, u"Version");
      // An interface that another library or version has since registered as its own no longer
      // matches and is left alone. GUID text is compared without regard to case, the version text
      // exactly.
      if (owner && ownerVersion && vantrel::EqualsIgnoreCase(*owner, libid) && *ownerVersion == version)
        ok = ok && RegDeleteTreeW(HKEY_CLASSES_ROOT, (u"Interface\\" + iid).c_str()) == ERROR_SUCCESS;
    }
    ok = ok && RegDeleteTreeW(HKEY_CLASSES_ROOT, (localeKey + u"\\" + SysKindKey(syskind)).c_str()) == ERROR_SUCCESS;
    // Another platform registered under this locale keeps the locale key.
    if (ok && SubkeyNames(HKEY_CLASSES_ROOT, localeKey).empty())
      ok = RegDeleteTreeW(HKEY_CLASSES_ROOT, localeKey.c_str()) == ERROR_SUCCESS;
    // The version goes once no locale is left under it; FLAGS and HELPDIR belong to the version.
    bool localesLeft = false;
    for (const std::u16string& sub : SubkeyNames(HKEY_CLASSES_ROOT, versionKey))
      if (!vantrel::EqualsIgnoreCase(sub, u"FLAGS") && !vantrel::EqualsIgnoreCase(sub, u"HELPDIR")) localesLeft = true;
    // The tree delete takes FLAGS and HELPDIR along with the version.
    if (ok && !localesLeft) ok = RegDeleteTreeW(HKEY_CLASSES_ROOT, versionKey.c_str()) == ERROR_SUCCESS;
    if (ok && SubkeyNames(HKEY_CLASSES_ROOT, libKey).empty())
      ok = RegDeleteTreeW(HKEY_CLASSES_ROOT, libKey.c_str()) == ERROR_SUCCESS;
    if (!ok || transaction.Commit() != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
    return S_OK;
  });
}

// With 1.1, 1.3 and 1.5 registered, a request for 1.2 chooses 1.5; if 1.2 is registered too, it
// wins. A different major version never matches. On success the caller owns the returned BSTR.
extern "C" HRESULT QueryPathOfRegTypeLib(REFGUID libidGuid, USHORT major, USHORT minor, LCID lcid, BSTR* path) {
  return Guarded([&]() -> HRESULT {
    if (path == nullptr) return E_INVALIDARG;
    *path = nullptr;
    const std::u16string libKey = u"TypeLib\\" + GuidText(libidGuid);
    // The exact version, else the highest minor version above the one asked for.
    std::optional<unsigned> chosen;
    for (const std::u16string& name : SubkeyNames(HKEY_CLASSES_ROOT, libKey)) {
      const auto dot = name.find(u'.');
      unsigned ma = 0, mi = 0;
      // Names that are not two hexadecimal numbers are ignored: "1" has no dot, and "1.2.3" fails
      // because its second part would be "2.3".
      if (dot == std::u16string::npos || !ParseHex(std::u16string_view(name).substr(0, dot), ma) ||
          !ParseHex(std::u16string_view(name).substr(dot + 1), mi) || ma != major || mi < minor)
        continue;
      if (mi == minor) {
        chosen = mi;
        break;
      }
      if (!chosen || mi > *chosen) chosen = mi;
    }
    if (!chosen) return TYPE_E_LIBNOTREGISTERED;
    const std::u16string versionKey = libKey + u"\\" + VersionText(major, static_cast<WORD>(*chosen));
    // Tried from the most specific to the least: 0x409 (US English) is followed by 9 (English in
    // general) and then 0 (neutral).
    const LCID locales[] = {lcid, lcid & 0x3FF, LOCALE_NEUTRAL};
    for (LCID l : locales) {
      const auto file =
          GetString(HKEY_CLASSES_ROOT, versionKey + u"\\" + Hex(l) + u"\\" + SysKindKey(SYS_WIN32), nullptr);
      if (!file) continue;
      *path = SysAllocStringLen(file->data(), static_cast<UINT>(file->size()));
      return *path ? S_OK : E_OUTOFMEMORY;
    }
    // The version exists but has no path for these locales. Other minor versions are not tried.
    return TYPE_E_LIBNOTREGISTERED;
  });
}

// Resolves the path through the registry and loads the file; a failed lookup returns its own error
// without trying to load.
extern "C" HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** lib) {
  if (lib == nullptr) return E_INVALIDARG;
  *lib = nullptr;
  UniqueBstr path;
  const HRESULT hr = QueryPathOfRegTypeLib(libid, major, minor, lcid, path.put());
  if (FAILED(hr)) return hr;
  return LoadTypeLib(path.get(), lib);
}
