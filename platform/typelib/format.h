// The compact binary form of a type library, shared by the compiler that writes it (tools/idlc)
// and the loader that reads it.
//
// Little-endian throughout. A file is a header followed by one library record:
//   header  := "VTLB" u16 version(=1) u16 zero
//   library := guid u16 major u16 minor u32 lcid u16 libflags str name str help u16 count type*
//   type    := u8 kind u16 typeflags guid u16 major u16 minor str name str help body
//     interface     body := u8 base (kBaseUnknown | kBaseDispatch) u16 count func*
//     dispinterface body := u16 count property* u16 count func*
//     coclass       body := u16 count (u8 impltypeflags ref)*
//   func     := i32 memid u8 invkind u16 funcflags u16 slot str name str help type result
//               u8 count (str name u8 paramflags type)*
//   property := i32 memid u16 varflags str name str help type
//   type     := u8 code u8 byref [guid str name, when code is kInterface or kDispInterface]
//   ref      := guid str name       (a type of this library, or IUnknown / IDispatch)
//   guid     := u32 u16 u16 u8[8]   str := u16 length, UTF-8 bytes (no NUL)
// The file ends where the library record ends. Slots are vtable indexes (IUnknown's three and
// IDispatch's four come first); a dispinterface's functions have slot kNoSlot.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel::typelib::format {

constexpr char kMagic[4] = {'V', 'T', 'L', 'B'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 8;

enum class Kind : std::uint8_t { kInterface = 1, kDispInterface = 2, kCoclass = 3 };

constexpr std::uint8_t kBaseUnknown = 0;
constexpr std::uint8_t kBaseDispatch = 1;
constexpr std::uint16_t kUnknownSlots = 3;
constexpr std::uint16_t kDispatchSlots = 7;
constexpr std::uint16_t kNoSlot = 0xFFFF;

// The value types a member may name. Codes are stored; never renumber.
enum class TypeCode : std::uint8_t {
  kVoid = 1,     // a dispinterface method's result only
  kHresult = 2,  // an interface method's result only
  kBool = 3,     // VARIANT_BOOL
  kShort = 4,    // SHORT, short
  kLong = 5,     // LONG, long
  kInt = 6,      // int
  kColor = 7,    // OLE_COLOR: an unsigned 32-bit value
  kBstr = 8,
  kVariant = 9,
  kUnknown = 10,        // IUnknown*
  kDispatch = 11,       // IDispatch*
  kInterface = 12,      // a pointer to a named interface derived from IUnknown
  kDispInterface = 13,  // a pointer to a named interface derived from IDispatch (IFontDisp, ...)
};

constexpr bool IsNamedInterface(TypeCode c) { return c == TypeCode::kInterface || c == TypeCode::kDispInterface; }

// Bounds every reader checks, so outside data cannot ask for more.
constexpr std::size_t kMaxFileBytes = 1u << 20;
constexpr std::size_t kMaxStringBytes = 4096;
constexpr std::size_t kMaxTypes = 1024;
constexpr std::size_t kMaxMembers = 1024;  // functions, or properties, of one type
constexpr std::size_t kMaxParams = 6;      // the call shapes the invoker supports
constexpr std::size_t kMaxImplTypes = 64;

}  // namespace vantrel::typelib::format
