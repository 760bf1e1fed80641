/*
 * Turns the arguments of a late-bound call into machine words and calls one vtable slot with them.
 * InvokeMember drives the steps: FindFunction picks the method or accessor, Bind matches rgvarg
 * entries to parameter positions without converting anything, Convert makes one SlotArgument per
 * input, and CallSlot makes the call. The slot is called once all inputs have converted, so a bad
 * argument stops the call before the method runs. Array sizes and index arithmetic lean on rules
 * the loader checked, such as at most kMaxParams parameters and a [retval] that comes last.
 */
#include "platform/typelib/invoke.h"

#include <cstring>

#include "platform/typelib/vtable_call.h"

namespace vantrel::typelib {

namespace {

using format::TypeCode;

constexpr WORD kKnownFlags = DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;

// A put flag outranks the others, and a put request never falls back to a getter. With both put
// flags the putref accessor is tried first; with method and get together, a member that has just a
// getter misses INVOKE_FUNC and is found by the second search.
const FuncData* FindFunction(const TypeData& type, MEMBERID member, WORD flags) {
  auto find = [&](INVOKEKIND kind) -> const FuncData* {
    for (const FuncData& f : type.funcs)
      if (f.memid == member && f.kind == kind) return &f;
    return nullptr;
  };
  const FuncData* f = nullptr;
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (flags & DISPATCH_PROPERTYPUTREF) f = find(INVOKE_PROPERTYPUTREF);
    if (!f && (flags & DISPATCH_PROPERTYPUT)) f = find(INVOKE_PROPERTYPUT);
    return f;
  }
  if (flags & DISPATCH_METHOD) f = find(INVOKE_FUNC);
  if (!f && (flags & DISPATCH_PROPERTYGET)) f = find(INVOKE_PROPERTYGET);
  return f;
}

// Which rgvarg entry feeds each input parameter.
struct Binding {
  const VARIANT* source[format::kMaxParams] = {};
  // The entry's place in rgvarg, kept so that a failed conversion can name it; meaningful where
  // source is set.
  UINT index[format::kMaxParams] = {};
};

// Inputs leaves out the [retval]. With three inputs, cArgs 3 and one named argument of id 2,
// rgvarg[0] goes to position 2, then the positional ones run backwards: rgvarg[2] to position 0
// and rgvarg[1] to position 1.
HRESULT Bind(const FuncData& f, const DISPPARAMS& p, std::size_t inputs, Binding& b, UINT* argumentError) {
  const bool put = f.kind == INVOKE_PROPERTYPUT || f.kind == INVOKE_PROPERTYPUTREF;
  auto fail = [&](HRESULT hr, UINT index) {
    if (argumentError) *argumentError = index;
    return hr;
  };
  bool namedOthers = false;
  for (UINT i = 0; i < p.cNamedArgs; ++i) {
    const DISPID id = p.rgdispidNamedArgs[i];
    std::size_t position;
    if (put && id == DISPID_PROPERTYPUT) {
      // The value is the last input; the loader refuses a put without inputs, so this cannot wrap
      // below zero.
      position = inputs - 1;
    } else if (id >= 0 && static_cast<std::size_t>(id) < inputs - (put ? 1 : 0)) {
      position = static_cast<std::size_t>(id);
      namedOthers = true;
    } else {
      return fail(DISP_E_PARAMNOTFOUND, i);
    }
    if (b.source[position]) return fail(DISP_E_PARAMNOTFOUND, i);
    b.source[position] = &p.rgvarg[i];
    b.index[position] = i;
  }
  if (put && !b.source[inputs - 1]) return DISP_E_PARAMNOTFOUND;
  const UINT positional = p.cArgs - p.cNamedArgs;
  // Keeps k inside the binding's arrays, and for a put keeps positional arguments off the value's
  // position.
  if (positional > inputs - (put ? 1 : 0)) return DISP_E_BADPARAMCOUNT;
  for (UINT k = 0; k < positional; ++k) {
    const UINT index = p.cArgs - 1 - k;
    if (b.source[k]) return fail(DISP_E_PARAMNOTFOUND, index);
    b.source[k] = &p.rgvarg[index];
    b.index[k] = index;
  }
  // A gap is accepted for an optional parameter alone; InvokeMember fills it later.
  for (std::size_t k = 0; k < inputs; ++k) {
    if (b.source[k] || (f.params[k].flags & PARAMFLAG_FOPT)) continue;
    return namedOthers ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT;
  }
  return S_OK;
}

// A VARIANT argument as its parameter receives it: read through a reference to a VARIANT.
VARIANT Dereferenced(const VARIANT& v) {
  // A shallow copy: the caller still owns any string or interface in it, so it must not be
  // cleared.
  if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal != nullptr) return *v.pvarVal;
  return v;
}

// Signed values are sign-extended to the whole word and VT_UI4 is zero-extended: a VARIANT_BOOL of
// -1 gives all ones, while 0x80000000 as VT_UI4 keeps its upper half zero.
std::uint64_t Widen(const VARIANT& v) {
  switch (v.vt) {
    case VT_BOOL:
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(v.boolVal));
    case VT_I2:
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(v.iVal));
    case VT_I4:
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(v.lVal));
    case VT_INT:
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(v.intVal));
    case VT_UI4:
      return v.ulVal;
    default:
      return reinterpret_cast<std::uintptr_t>(v.byref);  // BSTR and interface pointers
  }
}

// Makes one argument; holder owns whatever the conversion made.
HRESULT Convert(const ParamData& param, const VARIANT& source, SlotArgument& arg, VARIANT& holder) {
  const TypeSpec& t = param.type;
  const VARTYPE vt = t.Vt();
  // References pass the caller's own storage, so what the method writes lands there; nothing is
  // converted and holder stays empty.
  if (t.byRef) {
    if (t.code == TypeCode::kVariant && source.vt != (VT_BYREF | VT_VARIANT)) {
      arg.word = reinterpret_cast<std::uintptr_t>(&source);  // the argument itself is the VARIANT referred to
      return S_OK;
    }
    if (source.vt != vt || source.byref == nullptr) return DISP_E_TYPEMISMATCH;
    arg.word = reinterpret_cast<std::uintptr_t>(source.byref);
    return S_OK;
  }
  if (t.code == TypeCode::kVariant) {
    arg.isVariant = true;
    arg.variant = Dereferenced(source);
    return S_OK;
  }
  if (t.code == TypeCode::kColor) {
    // Clients pass system colours (0x800000nn) as negative LONGs.
    const LONG* bits = source.vt == VT_I4                                ? &source.lVal
                       : source.vt == (VT_BYREF | VT_I4) && source.plVal ? source.plVal
                                                                         : nullptr;
    if (bits) {
      // Going through ULONG stops sign extension: -2147483643 becomes 0x80000005.
      // VariantChangeType to VT_UI4 would refuse the negative number.
      arg.word = static_cast<ULONG>(*bits);
      return S_OK;
    }
  }
  HRESULT hr = VariantChangeType(&holder, &source, 0, vt);
  if (FAILED(hr)) return hr == DISP_E_OVERFLOW || hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
  // The conversion yields a plain IUnknown or IDispatch pointer, but the slot expects the named
  // interface. The old reference is released after the query succeeds; on failure holder still
  // owns it. A null pointer passes as null.
  if (format::IsNamedInterface(t.code) && holder.punkVal != nullptr) {
    IUnknown* specific = nullptr;
    hr = holder.punkVal->QueryInterface(t.iid, reinterpret_cast<void**>(&specific));
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    holder.punkVal->Release();
    holder.punkVal = specific;
  }
  arg.word = Widen(holder);
  return S_OK;
}

// Where the [out, retval] value lands: a VARIANT whose tag is set once the method succeeded.
void* RetvalAddress(const TypeSpec& t, VARIANT& store) {
  if (t.code == TypeCode::kVariant) return &store;
  return &store.llVal;  // every other value sits at the start of the union
}

}  // namespace

HRESULT InvokeMember(const TypeData& type, void* instance, MEMBERID member, WORD flags, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  if (instance == nullptr || params == nullptr || flags == 0 || (flags & ~kKnownFlags) != 0) return E_INVALIDARG;
  if (params->cNamedArgs > params->cArgs || (params->cArgs > 0 && params->rgvarg == nullptr) ||
      (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr))
    return E_INVALIDARG;
  // Tests the stored kind, since Kind() reports a dual interface as TKIND_DISPATCH although it has
  // a vtable to call.
  if (type.stored != format::Kind::kInterface) return DISP_E_MEMBERNOTFOUND;
  const FuncData* f = FindFunction(type, member, flags);
  if (!f) return DISP_E_MEMBERNOTFOUND;

  const bool retval = f->HasRetval();
  const std::size_t inputs = f->params.size() - (retval ? 1 : 0);
  Binding binding;
  HRESULT hr = Bind(*f, *params, inputs, binding, argumentError);
  if (FAILED(hr)) return hr;

  SlotArgument args[format::kMaxParams];
  UniqueVariant holders[format::kMaxParams];
  // The Automation convention for an omitted optional argument. It reaches by-value VARIANT
  // parameters alone, as the loader allows [optional] nowhere else.
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  for (std::size_t k = 0; k < inputs; ++k) {
    const VARIANT& source = binding.source[k] ? *binding.source[k] : missing;
    hr = Convert(f->params[k], source, args[k], *holders[k].get());
    if (FAILED(hr)) {
      if (argumentError && binding.source[k]) *argumentError = binding.index[k];
      return hr;
    }
  }
  VARIANT store;
  VariantInit(&store);
  if (retval) args[inputs].word = reinterpret_cast<std::uintptr_t>(RetvalAddress(f->params.back().type, store));

  if (result) VariantInit(result);
  hr = CallSlot(instance, f->slot, args, f->params.size());
  if (FAILED(hr)) {
    if (!exception) return hr;
    std::memset(exception, 0, sizeof *exception);
    exception->scode = hr;
    return DISP_E_EXCEPTION;
  }
  if (retval) {
    const TypeSpec& t = f->params.back().type;
    // A [retval] is always a reference, so its type carries VT_BYREF; the stored value does not,
    // and VT_BSTR|VT_BYREF becomes VT_BSTR. The tag must be set before VariantClear, which frees
    // by it.
    if (t.code != TypeCode::kVariant) store.vt = static_cast<VARTYPE>(t.Vt() & ~VT_BYREF);
    if (result) {
      *result = store;  // ownership moves to the caller
    } else {
      VariantClear(&store);
    }
  }
  // Returns the method's own success code, so S_FALSE is not flattened to S_OK.
  return hr;
}

}  // namespace vantrel::typelib
