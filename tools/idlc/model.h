// What a description declares, as the parser reads it and the checker completes it (resolved
// types, DISPIDs, vtable slots, the library's contents). Both writers read only this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/typelib/format.h"

namespace vantrel::idlc {

struct Location {
  std::string file;
  int line = 0;
};

// A type as written ("BSTR", "IFontDisp" with one '*') and, once checked, what it stands for.
struct TypeUse {
  std::string name;
  int pointers = 0;
  Location where;

  typelib::format::TypeCode code = typelib::format::TypeCode::kVoid;
  bool byRef = false;
  GUID iid{};  // for a named interface
};

struct Param {
  std::string name;
  Location where;
  std::uint8_t flags = 0;  // PARAMFLAG_*
  TypeUse type;
};

struct Method {
  std::string name;
  Location where;
  std::optional<std::int32_t> id;  // as written; the checker fills in the rest
  std::uint8_t invokeKind = 1;     // INVOKE_*
  std::uint16_t funcFlags = 0;
  std::string help;
  TypeUse result;
  std::vector<Param> params;
  std::int32_t memid = 0;
  std::uint16_t slot = typelib::format::kNoSlot;
};

// A property of a dispinterface: a name, a DISPID and a type, with no accessors of its own.
struct Property {
  std::string name;
  Location where;
  std::optional<std::int32_t> id;
  std::uint16_t varFlags = 0;
  std::string help;
  TypeUse type;
  std::int32_t memid = 0;
};

struct Interface {
  std::string name;
  Location where;
  bool dispinterface = false;
  std::optional<GUID> uuid;
  std::uint16_t typeFlags = 0;
  std::uint16_t major = 0, minor = 0;
  std::string help;
  std::string baseName;  // "IUnknown" or "IDispatch"
  Location baseWhere;
  std::uint8_t base = typelib::format::kBaseDispatch;
  std::vector<Method> methods;
  std::vector<Property> properties;
};

struct CoclassMember {
  std::string name;
  Location where;
  bool dispinterface = false;
  std::uint8_t implFlags = 0;  // IMPLTYPEFLAG_*
  GUID iid{};
};

struct Coclass {
  std::string name;
  Location where;
  std::optional<GUID> uuid;
  std::uint16_t typeFlags = 0;
  std::uint16_t major = 0, minor = 0;
  std::string help;
  std::vector<CoclassMember> members;
};

// One entry of the library block, in order: a type defined there or an interface named there.
struct LibraryEntry {
  enum class What { kInterface, kCoclass } what;
  std::string name;
  Location where;
};

struct Library {
  std::string name;
  Location where;
  std::optional<GUID> uuid;
  std::uint16_t major = 0, minor = 0;
  std::uint32_t lcid = 0;
  std::uint16_t libFlags = 0;
  std::string help;
  std::vector<LibraryEntry> entries;
};

// One typelib entry after checking: an index into interfaces or coclasses.
struct TypeEntry {
  bool coclass = false;
  std::size_t index = 0;
};

struct Description {
  std::string file;
  std::vector<Interface> interfaces;  // declaration order, inside and outside the library
  std::vector<Coclass> coclasses;
  std::optional<Library> library;
  std::vector<TypeEntry> libraryTypes;  // filled by the checker
};

}  // namespace vantrel::idlc
