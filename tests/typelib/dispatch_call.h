// Late-bound calls for the tests: arguments in declaration order, passed as IDispatch wants
// them (reversed; a put's value named DISPID_PROPERTYPUT), and what came back.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/com/variant.h"
#include "platform/typelib/typelib.h"

namespace typelib_test {

inline VARIANT I4(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}
// Like the makers below, it starts from I4(0) for an initialised VARIANT, then replaces the type
// tag and sets the matching union member.
inline VARIANT UI4(ULONG v) {
  VARIANT x = I4(0);
  x.vt = VT_UI4;
  x.ulVal = v;
  return x;
}
inline VARIANT I2(SHORT v) {
  VARIANT x = I4(0);
  x.vt = VT_I2;
  x.iVal = v;
  return x;
}
inline VARIANT Bool(bool v) {
  VARIANT x = I4(0);
  x.vt = VT_BOOL;
  // VARIANT_TRUE is -1, all bits set, so a C++ true cannot be stored as it is.
  x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return x;
}
inline VARIANT Str(std::u16string_view text) {
  VARIANT x = I4(0);
  x.vt = VT_BSTR;
  // The length is passed along, so the text needs no terminator and may hold zero characters. The
  // VARIANT owns the new string, which VariantClear frees.
  x.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return x;
}
// Takes a reference, which the VARIANT owns.
inline VARIANT Disp(IDispatch* p) {
  VARIANT x = I4(0);
  x.vt = VT_DISPATCH;
  x.pdispVal = p;
  if (p) p->AddRef();
  return x;
}
inline VARIANT Unk(IUnknown* p) {
  VARIANT x = I4(0);
  x.vt = VT_UNKNOWN;
  x.punkVal = p;
  if (p) p->AddRef();
  return x;
}
// The VARIANT only borrows the pointer: VariantClear leaves a VT_BYREF target alone, and the LONG
// must outlive the call that writes to it.
inline VARIANT ByRef(LONG* p) {
  VARIANT x = I4(0);
  x.vt = VT_BYREF | VT_I4;
  x.plVal = p;
  return x;
}

// One call: owns its arguments and its result.
class Call {
 public:
  // The VARIANTs are copied bit by bit, so strings and references pass to this object. Handing the
  // same owning VARIANT to two Calls would free it twice.
  Call(std::initializer_list<VARIANT> args) : args_(args.begin(), args.end()) {
    // Arguments a, b, c are stored as c, b, a, so an argumentError of 0 means the last declared
    // one.
    std::reverse(args_.begin(), args_.end());
    VariantInit(&result);
    std::memset(&exception, 0, sizeof exception);
  }
  ~Call() {
    for (VARIANT& v : args_) VariantClear(&v);
    VariantClear(&result);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // Names the last `count` arguments (in declaration order) with these DISPIDs.
  Call& Named(std::vector<DISPID> ids) {
    named_ = std::move(ids);
    // The names are reversed along with the arguments to keep each pair together. For four
    // arguments, Named({3, 1, 2}) stores 2, 1, 3, which lines up with the last three arguments in
    // reversed order.
    std::reverse(named_.begin(), named_.end());
    return *this;
  }
  Call& WithoutException() {
    withException_ = false;
    return *this;
  }

  HRESULT On(IDispatch* target, DISPID member, WORD flags, REFIID reserved = IID_NULL) {
    DISPPARAMS p = Params(flags);
    return target->Invoke(member, reserved, LOCALE_USER_DEFAULT, flags, &p, &result,
                          withException_ ? &exception : nullptr, &argumentError);
  }
  HRESULT On(ITypeInfo* info, void* instance, DISPID member, WORD flags) {
    DISPPARAMS p = Params(flags);
    return info->Invoke(instance, member, flags, &p, &result, withException_ ? &exception : nullptr, &argumentError);
  }

  VARIANT result;
  EXCEPINFO exception;
  // Starts at a value that is no index of an argument here, so a test can tell that Invoke
  // reported none.
  UINT argumentError = 0xFFFF;

 private:
  // The result points into args_ and named_, so neither may change while the call runs. The name
  // for a put is stored in named_ instead of a local for the same reason. Names set through
  // Named() take precedence.
  DISPPARAMS Params(WORD flags) {
    if (named_.empty() && (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))) named_ = {DISPID_PROPERTYPUT};
    return {args_.data(), named_.empty() ? nullptr : named_.data(), static_cast<UINT>(args_.size()),
            static_cast<UINT>(named_.size())};
  }

  std::vector<VARIANT> args_;
  std::vector<DISPID> named_;
  bool withException_ = true;
};

}  // namespace typelib_test
