// A loaded type library as plain data (internal to platform/typelib). The loader checks every
// rule that the type information objects and the invoker rely on, so they trust it: names are
// not empty, accessors of one property share a name and a DISPID, a function's slot lies past
// its base interface's, parameter lists fit the call shapes of vtable_call.h.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/typelib/format.h"
#include "platform/typelib/type_info.h"

namespace vantrel::typelib {

struct TypeSpec {
  format::TypeCode code = format::TypeCode::kVoid;
  bool byRef = false;
  GUID iid{};           // a named interface's
  std::u16string name;  // a named interface's

  // The automation type of a value of this type (VT_BYREF added for a reference).
  VARTYPE Vt() const;
};

struct ParamData {
  std::u16string name;
  USHORT flags = 0;
  TypeSpec type;
};

struct FuncData {
  MEMBERID memid = 0;
  INVOKEKIND kind = INVOKE_FUNC;
  WORD flags = 0;
  WORD slot = format::kNoSlot;
  std::u16string name, help;
  TypeSpec result;
  std::vector<ParamData> params;

  bool HasRetval() const { return !params.empty() && (params.back().flags & PARAMFLAG_FRETVAL); }
};

struct VarData {
  MEMBERID memid = 0;
  WORD flags = 0;
  std::u16string name, help;
  TypeSpec type;
};

struct ImplData {
  INT flags = 0;
  GUID iid{};
  std::u16string name;
};

struct TypeData {
  format::Kind stored = format::Kind::kInterface;
  WORD flags = 0;
  GUID guid{};
  WORD major = 0, minor = 0;
  std::u16string name, help;
  std::uint8_t base = format::kBaseDispatch;
  std::vector<FuncData> funcs;
  std::vector<VarData> vars;
  std::vector<ImplData> impls;

  // What GetTypeAttr reports: a dual interface answers as its dispatch side.
  TYPEKIND Kind() const;
  WORD VtableSlots() const;
};

struct LibraryData {
  GUID guid{};
  WORD major = 0, minor = 0;
  LCID lcid = 0;
  WORD flags = 0;
  std::u16string name, help;
  std::vector<TypeData> types;
};

// Reads and checks the binary form. TYPE_E_CANTLOADLIBRARY when it is not a type library at all,
// TYPE_E_UNSUPFORMAT for another format version, TYPE_E_INVDATAREAD for anything malformed,
// truncated, out of bounds or followed by extra bytes.
HRESULT ParseLibrary(const void* data, std::size_t size, LibraryData& out);

}  // namespace vantrel::typelib
