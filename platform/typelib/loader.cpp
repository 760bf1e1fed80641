/*
 * Decodes the compact binary form into LibraryData and refuses input that breaks the rules its
 * users depend on. ParseLibrary reads the header and library record, then hands each type to
 * ReadTypeRecord, which descends through ReadFuncs, ReadFunc and ReadType. They share one Reader,
 * whose position and sticky failure let a run of fields be read before a single check. Counts are
 * bounded before anything is resized, and the rules that span several fields are checked once a
 * function or type has been read. The TypeSpec and TypeData methods derive Automation's view from
 * the stored codes.
 */
#include <cstring>
#include <map>
#include <set>

#include "platform/base/utf8.h"
#include "platform/base/wstring.h"
#include "platform/typelib/library_data.h"

namespace vantrel::typelib {

namespace {

using format::Kind;
using format::TypeCode;

// Every read checks the bytes left first; the first failure sticks, and reads after it give zeros.
class Reader {
 public:
  // Borrows the bytes, which must outlive the reader; decoded strings are copies.
  Reader(const unsigned char* data, std::size_t size) : p_(data), left_(size) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return left_ == 0; }
  void Fail() { ok_ = false; }

  std::uint8_t U8() {
    if (!Take(1)) return 0;
    return p_[-1];
  }
  std::uint16_t U16() {
    if (!Take(2)) return 0;
    // Take has already moved p_ past the bytes, hence the negative indexes. Built byte by byte,
    // the value depends on neither host byte order nor alignment: 34 12 gives 0x1234.
    return static_cast<std::uint16_t>(p_[-2] | (p_[-1] << 8));
  }
  std::uint32_t U32() {
    // The low half is read in a statement of its own, because two U16 calls in one expression
    // could run in either order.
    const std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  GUID Guid() {
    GUID g{};
    g.Data1 = U32();
    g.Data2 = U16();
    g.Data3 = U16();
    for (BYTE& b : g.Data4) b = U8();
    return g;
  }
  // UTF-8 text, checked strictly: a malformed sequence makes the whole library malformed.
  std::u16string Str(bool mayBeEmpty = true) {
    const std::size_t n = U16();
    // The length and emptiness tests do not go through Take, so the failure has to be recorded
    // here.
    if (n > format::kMaxStringBytes || (n == 0 && !mayBeEmpty) || !Take(n)) {
      Fail();
      return {};
    }
    const std::string_view text(reinterpret_cast<const char*>(p_ - n), n);
    std::u16string out;
    // Bytes are enough units: a three-byte sequence becomes one UTF-16 unit and a four-byte one
    // becomes two.
    out.reserve(n);
    for (std::size_t at = 0; at < text.size();) {
      char32_t code = 0;
      // A zero code is refused too, so no string holds an embedded NUL.
      if (!utf::DecodeUtf8(text, at, code) || code == 0) {
        Fail();
        return {};
      }
      char16_t units[2];
      out.append(units, utf::EncodeUtf16(code, units));
    }
    return out;
  }

 private:
  bool Take(std::size_t n) {
    // Compares against the count left instead of advancing p_ first, so no pointer past the end is
    // ever formed.
    if (!ok_ || n > left_) {
      ok_ = false;
      return false;
    }
    p_ += n;
    left_ -= n;
    return true;
  }

  const unsigned char* p_;
  std::size_t left_;
  bool ok_ = true;
};

// Relies on the order of the codes: void and HRESULT lie below kBool and are excluded.
bool IsValueType(TypeCode c) { return c >= TypeCode::kBool && c <= TypeCode::kDispInterface; }
bool IsInterfaceType(TypeCode c) { return c >= TypeCode::kUnknown && c <= TypeCode::kDispInterface; }

bool ReadType(Reader& r, TypeSpec& t) {
  const std::uint8_t code = r.U8();
  const std::uint8_t byRef = r.U8();
  // Checked before the cast, so Vt() can index its table by the code. A failed read gives 0, which
  // is below kVoid and is refused here as well.
  if (code < static_cast<std::uint8_t>(TypeCode::kVoid) || code > static_cast<std::uint8_t>(TypeCode::kDispInterface) ||
      byRef > 1)
    return false;
  t.code = static_cast<TypeCode>(code);
  t.byRef = byRef == 1;
  if (format::IsNamedInterface(t.code)) {
    t.iid = r.Guid();
    t.name = r.Str(false);
  }
  return r.ok();
}

constexpr USHORT kKnownParamFlags = PARAMFLAG_FIN | PARAMFLAG_FOUT | PARAMFLAG_FRETVAL | PARAMFLAG_FOPT;

// The parameter rules the invoker relies on: [out] through a pointer, [retval] last, [optional]
// only for a VARIANT by value, and each accessor kind with the shape it is called in.
bool ValidParams(const FuncData& f) {
  for (std::size_t i = 0; i < f.params.size(); ++i) {
    const ParamData& p = f.params[i];
    if (!IsValueType(p.type.code) || (p.flags & ~kKnownParamFlags) != 0 ||
        (p.flags & (PARAMFLAG_FIN | PARAMFLAG_FOUT)) == 0)
      return false;
    if ((p.flags & PARAMFLAG_FOUT) && !p.type.byRef) return false;
    // HasRetval looks at the last parameter alone, so the flag must not appear earlier.
    if ((p.flags & PARAMFLAG_FRETVAL) && (!(p.flags & PARAMFLAG_FOUT) || i + 1 != f.params.size())) return false;
    // An omitted argument is passed as a VT_ERROR VARIANT, which no other parameter type could
    // carry.
    if ((p.flags & PARAMFLAG_FOPT) && (p.type.code != TypeCode::kVariant || p.type.byRef || (p.flags & PARAMFLAG_FOUT)))
      return false;
  }
  const std::size_t inputs = f.params.size() - (f.HasRetval() ? 1 : 0);
  // Looks at the inputs alone, since a getter's [retval] has to be a reference.
  auto byValue = [&] {
    for (std::size_t i = 0; i < inputs; ++i)
      if (f.params[i].type.byRef || (f.params[i].flags & PARAMFLAG_FOUT)) return false;
    return true;
  };
  switch (f.kind) {
    case INVOKE_PROPERTYGET:
      return f.HasRetval() && byValue();
    case INVOKE_PROPERTYPUT:
      // At least one input is required because the last one is the value being put; the invoker
      // computes its position as inputs - 1.
      return inputs > 0 && !f.HasRetval() && byValue();
    case INVOKE_PROPERTYPUTREF:
      return inputs > 0 && !f.HasRetval() && byValue() && IsInterfaceType(f.params.back().type.code);
    default:
      return true;
  }
}

bool ReadFunc(Reader& r, bool dispinterface, FuncData& f) {
  f.memid = r.I32();
  const std::uint8_t kind = r.U8();
  // The kinds are the bit values 1, 2, 4 and 8, so a range test would let 3 through.
  if (kind != INVOKE_FUNC && kind != INVOKE_PROPERTYGET && kind != INVOKE_PROPERTYPUT && kind != INVOKE_PROPERTYPUTREF)
    return false;
  f.kind = static_cast<INVOKEKIND>(kind);
  f.flags = r.U16();
  f.slot = r.U16();
  f.name = r.Str(false);
  f.help = r.Str();
  if (!ReadType(r, f.result)) return false;
  if (f.result.byRef) return false;
  // An interface function must return HRESULT, as the invoker judges the call by it; a
  // dispinterface function may also name void or a value type.
  if (dispinterface
          ? !(f.result.code == TypeCode::kVoid || f.result.code == TypeCode::kHresult || IsValueType(f.result.code))
          : f.result.code != TypeCode::kHresult)
    return false;
  const std::size_t count = r.U8();
  // The invoker holds arguments in arrays of kMaxParams, so a longer list would overrun them.
  if (count > format::kMaxParams) return false;
  f.params.resize(count);
  for (ParamData& p : f.params) {
    p.name = r.Str(false);
    p.flags = r.U8();
    if (!ReadType(r, p.type)) return false;
  }
  return r.ok() && ValidParams(f);
}

std::u16string Folded(std::u16string s) {
  for (char16_t& c : s) c = ToLowerAscii(c);
  return s;
}

// Names bind to DISPIDs without regard to case, so one name has one DISPID, one DISPID one
// name, and only the accessors of one property (each kind once) share them.
bool ValidMembers(const TypeData& t) {
  struct Seen {
    MEMBERID memid;
    unsigned kinds;  // INVOKE_* bits; 0x100 for a dispinterface property
  };
  std::map<std::u16string, Seen> byName;
  std::map<MEMBERID, std::u16string> byId;
  // A getter "Caption" with DISPID 5 is new in both maps; a setter "caption" with 5 then joins it,
  // and kinds goes from 2 to 6. A second getter is refused, and so is "Caption" with DISPID 6 or
  // "Title" with 5.
  auto add = [&](const std::u16string& name, MEMBERID memid, unsigned kind) {
    const std::u16string key = Folded(name);
    auto [n, freshName] = byName.try_emplace(key, Seen{memid, 0});
    auto [i, freshId] = byId.try_emplace(memid, key);
    // The first test catches a known name with a new DISPID, or the reverse. The other two catch a
    // pair already known separately: after A=1 and B=2, A with 2 fails.
    if (freshName != freshId || n->second.memid != memid || i->second != key) return false;
    const unsigned accessors = INVOKE_PROPERTYGET | INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF;
    // Sharing needs accessors on both sides, so methods cannot be overloaded and a dispinterface
    // property cannot share its name with a function.
    if (!freshName && ((n->second.kinds & kind) || !(kind & accessors) || (n->second.kinds & ~accessors))) return false;
    n->second.kinds |= kind;
    return true;
  };
  for (const VarData& v : t.vars)
    if (!add(v.name, v.memid, 0x100)) return false;
  for (const FuncData& f : t.funcs)
    if (!add(f.name, f.memid, static_cast<unsigned>(f.kind))) return false;
  return true;
}

bool ReadFuncs(Reader& r, TypeData& t) {
  const bool dispinterface = t.stored == Kind::kDispInterface;
  const std::size_t count = r.U16();
  if (count > format::kMaxMembers) return false;
  t.funcs.resize(count);
  std::vector<bool> slotUsed(count, false);
  // The first slot after the inherited ones. Three functions on IDispatch must use 7, 8 and 9, in
  // any order; count distinct slots within a range of count leave no gap.
  const std::size_t first = t.base == format::kBaseDispatch ? format::kDispatchSlots : format::kUnknownSlots;
  for (FuncData& f : t.funcs) {
    if (!ReadFunc(r, dispinterface, f)) return false;
    if (dispinterface) {
      if (f.slot != format::kNoSlot) return false;
      continue;
    }
    // Slots follow the base interface's without gaps, each used once.
    if (f.slot < first || f.slot >= first + count || slotUsed[f.slot - first]) return false;
    slotUsed[f.slot - first] = true;
  }
  return true;
}

bool ReadTypeRecord(Reader& r, TypeData& t) {
  const std::uint8_t kind = r.U8();
  if (kind < static_cast<std::uint8_t>(Kind::kInterface) || kind > static_cast<std::uint8_t>(Kind::kCoclass))
    return false;
  t.stored = static_cast<Kind>(kind);
  t.flags = r.U16();
  t.guid = r.Guid();
  t.major = r.U16();
  t.minor = r.U16();
  t.name = r.Str(false);
  t.help = r.Str();
  if (!r.ok()) return false;
  switch (t.stored) {
    case Kind::kInterface:
      t.base = r.U8();
      if (t.base != format::kBaseUnknown && t.base != format::kBaseDispatch) return false;
      if ((t.flags & TYPEFLAG_FDUAL) && t.base != format::kBaseDispatch) return false;
      if (!ReadFuncs(r, t)) return false;
      break;
    case Kind::kDispInterface: {
      // The record stores no base for a dispinterface, so it is set here.
      t.base = format::kBaseDispatch;
      const std::size_t count = r.U16();
      if (count > format::kMaxMembers) return false;
      t.vars.resize(count);
      for (VarData& v : t.vars) {
        v.memid = r.I32();
        v.flags = r.U16();
        v.name = r.Str(false);
        v.help = r.Str();
        if (!ReadType(r, v.type) || !IsValueType(v.type.code) || v.type.byRef) return false;
      }
      if (!ReadFuncs(r, t)) return false;
      break;
    }
    case Kind::kCoclass: {
      const std::size_t count = r.U16();
      if (count > format::kMaxImplTypes) return false;
      t.impls.resize(count);
      for (ImplData& i : t.impls) {
        i.flags = r.U8();
        if (i.flags & ~0xF) return false;
        i.iid = r.Guid();
        i.name = r.Str(false);
      }
      break;
    }
  }
  // Catches reads that ran out in the loops above, such as a coclass reference cut short.
  return r.ok() && ValidMembers(t);
}

}  // namespace

// The table is indexed by the stored code, with entry 0 as filler because codes start at 1.
// kColor, 7, gives VT_UI4, and VT_UI4|VT_BYREF by reference. A new TypeCode needs an entry at its
// own index.
VARTYPE TypeSpec::Vt() const {
  // By type code: OLE_COLOR is an unsigned 32-bit value, interfaces are IUnknown or IDispatch.
  static constexpr VARTYPE kTypes[] = {VT_EMPTY, VT_VOID, VT_HRESULT, VT_BOOL,    VT_I2,       VT_I4,      VT_INT,
                                       VT_UI4,   VT_BSTR, VT_VARIANT, VT_UNKNOWN, VT_DISPATCH, VT_UNKNOWN, VT_DISPATCH};
  const VARTYPE vt = kTypes[static_cast<int>(code)];
  return byRef ? static_cast<VARTYPE>(vt | VT_BYREF) : vt;
}

TYPEKIND TypeData::Kind() const {
  switch (stored) {
    case Kind::kInterface:
      return (flags & TYPEFLAG_FDUAL) ? TKIND_DISPATCH : TKIND_INTERFACE;
    case Kind::kDispInterface:
      return TKIND_DISPATCH;
    case Kind::kCoclass:
      return TKIND_COCLASS;
  }
  return TKIND_MAX;
}

// Three functions on an IDispatch base give 7 + 3 = 10; a dispinterface gives 7, as its own
// functions have no slots.
WORD TypeData::VtableSlots() const {
  if (stored == Kind::kCoclass) return 0;
  const WORD first = base == format::kBaseDispatch ? format::kDispatchSlots : format::kUnknownSlots;
  return static_cast<WORD>(first + (stored == Kind::kInterface ? funcs.size() : 0));
}

HRESULT ParseLibrary(const void* data, std::size_t size, LibraryData& out) {
  // The size test comes first so that memcmp and the two header reads below stay within the data.
  if (data == nullptr || size < format::kHeaderBytes || std::memcmp(data, format::kMagic, sizeof format::kMagic) != 0)
    return TYPE_E_CANTLOADLIBRARY;
  if (size > format::kMaxFileBytes) return TYPE_E_INVDATAREAD;
  Reader r(static_cast<const unsigned char*>(data) + sizeof format::kMagic, size - sizeof format::kMagic);
  // Tested before the other fields, since another version may lay them out differently.
  if (r.U16() != format::kVersion) return TYPE_E_UNSUPFORMAT;
  if (r.U16() != 0) return TYPE_E_INVDATAREAD;

  // Filled locally and moved to out at the end, so a failed parse leaves the caller's data
  // untouched.
  LibraryData lib;
  lib.guid = r.Guid();
  lib.major = r.U16();
  lib.minor = r.U16();
  lib.lcid = r.U32();
  lib.flags = r.U16();
  lib.name = r.Str(false);
  lib.help = r.Str();
  const std::size_t count = r.U16();
  if (!r.ok() || count > format::kMaxTypes) return TYPE_E_INVDATAREAD;
  lib.types.resize(count);
  std::set<std::string> guids;  // no two types share a GUID
  for (TypeData& t : lib.types) {
    if (!ReadTypeRecord(r, t)) return TYPE_E_INVDATAREAD;
    // The GUID's 16 raw bytes serve as the set's key; the structure has no padding, so equal GUIDs
    // give equal strings.
    if (!guids.insert(std::string(reinterpret_cast<const char*>(&t.guid), sizeof(GUID))).second)
      return TYPE_E_INVDATAREAD;
  }
  if (!r.ok() || !r.AtEnd()) return TYPE_E_INVDATAREAD;
  out = std::move(lib);
  return S_OK;
}

}  // namespace vantrel::typelib
