// ITypeInfo::Invoke: a late-bound call turned into a call of the vtable slot that the type
// library gives (internal to platform/typelib).
//
// The member is chosen by DISPID and by the kind the flags ask for (DISPATCH_METHOD and
// DISPATCH_PROPERTYGET may come together, as automation clients send them; a put or putref
// goes to the accessor of that kind). Arguments arrive in reverse order, named ones first; a
// put's value is the named argument DISPID_PROPERTYPUT, and other named arguments are parameter
// positions as GetIDsOfNames hands them out. Each by-value argument is converted to its
// parameter's type with VariantChangeType (an OLE_COLOR also takes a VT_I4 bit for bit, as
// clients pass system colours), an interface parameter is queried for its own IID, and a
// reference parameter takes a VT_BYREF argument of exactly its type. The [out, retval] value
// comes back in the result.
// Fails: DISP_E_MEMBERNOTFOUND (no such member of that kind, or the type is not an interface
// with a vtable), DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTFOUND (a put without its named value, or
// a named argument the member lacks), DISP_E_PARAMNOTOPTIONAL, DISP_E_TYPEMISMATCH or
// DISP_E_OVERFLOW with *argumentError set to the argument's index in rgvarg, E_INVALIDARG for a
// null instance or malformed DISPPARAMS. A failure HRESULT of the method itself comes back as
// DISP_E_EXCEPTION with EXCEPINFO.scode holding it when the caller gave an EXCEPINFO, and
// unchanged when it did not.
#pragma once

#include "platform/typelib/library_data.h"

namespace vantrel::typelib {

HRESULT InvokeMember(const TypeData& type, void* instance, MEMBERID member, WORD flags, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

}  // namespace vantrel::typelib
