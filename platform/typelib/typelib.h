// Type libraries: the description of a library's interfaces and classes that late binding and
// registration read.
//
// Replaces: LoadTypeLib, LoadTypeLibEx, LoadRegTypeLib, QueryPathOfRegTypeLib, RegisterTypeLib,
// UnRegisterTypeLib and the ITypeLib and ITypeInfo objects they hand out, with what IDispatch
// needs: GetTypeInfoCount, GetTypeInfo(OfGuid), GetLibAttr, GetDocumentation, IsName, GetTypeAttr,
// GetIDsOfNames (names compared without regard to ASCII case; further names are the member's
// parameters, numbered by position) and Invoke onto the vtable slot the library gives (invoke.h
// says how arguments are bound and converted), plus GetRefTypeOfImplType, GetImplTypeFlags,
// GetRefTypeInfo and CreateInstance for coclasses. A library is in our own compact format
// (format.h), made at build time by idlc from an interface description. A dual interface has one
// type information object, of kind TKIND_DISPATCH with TYPEFLAG_FDUAL, that is also the vtable
// description; cFuncs counts its own members.
// A file given to LoadTypeLib is either a compiled library or a shared library, whose resource
// TYPELIB 1 it loads (dlopen runs the library's initializers, which register its resources).
// Registration writes, in one registry transaction, what COM writes: TypeLib\{LIBID}\<major.minor
// in hex> = help string, its \<lcid in hex>\win32 = path, FLAGS and HELPDIR (the folder of the
// path when no help folder is given), and for each dual interface, dispinterface or oleautomation
// interface Interface\{IID} = name with ProxyStubClsid and ProxyStubClsid32 (the automation
// marshaller; the dispatch marshaller for a dispinterface) and TypeLib = {LIBID} with the value
// Version. Unregistering removes that version's keys (and
// TypeLib\{LIBID} once no version is left) and every Interface key that names this library and
// version, whether or not the library file still exists.
// Leaves out: creating type libraries at run time (ICreateTypeLib), FUNCDESC and VARDESC
// (GetFuncDesc, GetVarDesc), GetNames, ITypeComp, FindName, aliases, records and enums, a
// resource index after the path ("file.so\2"), interfaces derived from anything but IUnknown and
// IDispatch, Invoke on a pure dispinterface (its implementer answers IDispatch itself), the
// registry's win64 and per-user keys, and help files.
// Fails: E_INVALIDARG for null arguments; TYPE_E_CANTLOADLIBRARY for a file that is missing,
// unreadable or not a type library; TYPE_E_UNSUPFORMAT for another format version;
// TYPE_E_INVDATAREAD for malformed, truncated or oversized data (the loader checks every bound
// before it reads, so no input makes it read outside the data); TYPE_E_LIBNOTREGISTERED for a
// LIBID, version or locale not in the registry; TYPE_E_REGISTRYACCESS when the registry refuses
// a change (nothing is then changed) or the version to remove is not registered;
// TYPE_E_ELEMENTNOTFOUND for an index or GUID that the library lacks.
#pragma once

#include <cstddef>

#include "platform/typelib/stdole.h"
#include "platform/typelib/type_info.h"

extern "C" HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** lib);
// REGKIND_REGISTER also registers the library under file (no help folder).
extern "C" HRESULT LoadTypeLibEx(LPCOLESTR file, REGKIND kind, ITypeLib** lib);
// The registered version with this major number and the requested minor one, or else the
// highest minor one above it; the locale as given, then its primary language, then neutral.
extern "C" HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** lib);
extern "C" HRESULT QueryPathOfRegTypeLib(REFGUID libid, USHORT major, USHORT minor, LCID lcid, BSTR* path);
extern "C" HRESULT RegisterTypeLib(ITypeLib* lib, LPCOLESTR fullPath, LPCOLESTR helpDir);
extern "C" HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind);

namespace vantrel {

// Loads a compiled library from memory; the data is read, not kept.
HRESULT LoadTypeLibFromMemory(const void* data, std::size_t size, ITypeLib** lib);

}  // namespace vantrel
