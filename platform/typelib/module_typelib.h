// Each module's own type library: resource TYPELIB 1 of a shared library (or the executable),
// which describes the interfaces of the objects it defines.
//
// GetModuleTypeInfo is what the class library's dispatch mix-in asks: the module's own library
// when it has that LIBID and version, else the registered one (LoadRegTypeLib), loaded once per
// module and LIBID and kept for the life of the process. A module's handle is its load address
// (vantrel::res::ModuleOf).
// Fails: TYPE_E_CANTLOADLIBRARY when a module has no TYPELIB 1 resource, the loader's errors for
// a malformed one (also written as one debug line), LoadRegTypeLib's when the module's own
// library is not the one asked for and none is registered, TYPE_E_ELEMENTNOTFOUND for an IID
// the library does not describe.
#pragma once

#include "platform/typelib/type_info.h"

namespace vantrel::typelib {

// The module's own type library, whatever its LIBID.
HRESULT LoadModuleTypeLib(HINSTANCE module, ITypeLib** lib);

// The type information of iid from the library libid (this major version, at least this minor
// one) that module uses: its own, else the registered one.
HRESULT GetModuleTypeInfo(HINSTANCE module, REFGUID libid, WORD major, WORD minor, REFIID iid, ITypeInfo** info);

}  // namespace vantrel::typelib
