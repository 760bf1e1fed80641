/*
 * Serialises a checked description into one compact byte string. WriteTypeLib puts out the file
 * header and the library's attributes, then walks the library's type entries in their order and
 * hands each to WriteCoclass or WriteInterface, which use WriteMethod and WriteType for the nested
 * parts. They all append to one Bytes buffer, so the order of the calls is the file layout.
 * Nothing is padded or tagged with a field name, which means a reader has to consume the fields in
 * exactly this order.
 */
#include "tools/idlc/tlb_writer.h"

#include "tools/idlc/diagnostic.h"

namespace vantrel::idlc {

namespace {

namespace fmt = typelib::format;

// Append-only buffer for the output. Multi-byte numbers are built from U8, low byte first, so the
// result does not depend on the host's byte order: U16(0x1234) appends 34 12.
class Bytes {
 public:
  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  // Keeps the two's complement bits, so a negative id such as -1 is stored as FF FF FF FF.
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  // Takes 16 bytes: the first three fields as little-endian numbers, the last eight bytes in their
  // given order.
  void Guid(const GUID& g) {
    U32(g.Data1);
    U16(g.Data2);
    U16(g.Data3);
    for (BYTE b : g.Data4) U8(b);
  }
  void Str(const std::string& s, const Location& where) {
    // The length goes in front of the text and no NUL follows, so the limit is tested before
    // anything is appended. `where` only serves the error message.
    if (s.size() > fmt::kMaxStringBytes)
      throw CompileError(where, "expected a text of at most " + std::to_string(fmt::kMaxStringBytes) + " bytes");
    U16(static_cast<std::uint16_t>(s.size()));
    out_ += s;
  }
  void Raw(const char* p, std::size_t n) { out_.append(p, n); }
  // Gives the buffer away, so it is the last call on a writer.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

void WriteType(Bytes& b, const TypeUse& t) {
  b.U8(static_cast<std::uint8_t>(t.code));
  b.U8(t.byRef ? 1 : 0);
  // The identity and name follow only for these type codes. The code is written first so that a
  // reader can apply the same test and know whether they are there.
  if (fmt::IsNamedInterface(t.code)) {
    b.Guid(t.iid);
    b.Str(t.name, t.where);
  }
}

void WriteMethod(Bytes& b, const Method& m) {
  b.I32(m.memid);
  b.U8(m.invokeKind);
  b.U16(m.funcFlags);
  b.U16(m.slot);
  b.Str(m.name, m.where);
  b.Str(m.help, m.where);
  WriteType(b, m.result);
  b.U8(static_cast<std::uint8_t>(m.params.size()));
  for (const Param& p : m.params) {
    b.Str(p.name, p.where);
    b.U8(p.flags);
    WriteType(b, p.type);
  }
}

void WriteInterface(Bytes& b, const Interface& itf) {
  // The kind byte comes first because it decides the shape of the rest: a dispinterface has a
  // property list where another interface has its single base byte.
  b.U8(static_cast<std::uint8_t>(itf.dispinterface ? fmt::Kind::kDispInterface : fmt::Kind::kInterface));
  b.U16(itf.typeFlags);
  // The uuid is dereferenced without a test, so it must have been set before writing starts.
  b.Guid(*itf.uuid);
  b.U16(itf.major);
  b.U16(itf.minor);
  b.Str(itf.name, itf.where);
  b.Str(itf.help, itf.where);
  if (itf.dispinterface) {
    b.U16(static_cast<std::uint16_t>(itf.properties.size()));
    for (const Property& p : itf.properties) {
      b.I32(p.memid);
      b.U16(p.varFlags);
      b.Str(p.name, p.where);
      b.Str(p.help, p.where);
      WriteType(b, p.type);
    }
  } else {
    b.U8(itf.base);
  }
  b.U16(static_cast<std::uint16_t>(itf.methods.size()));
  for (const Method& m : itf.methods) WriteMethod(b, m);
}

void WriteCoclass(Bytes& b, const Coclass& c) {
  b.U8(static_cast<std::uint8_t>(fmt::Kind::kCoclass));
  b.U16(c.typeFlags);
  b.Guid(*c.uuid);
  b.U16(c.major);
  b.U16(c.minor);
  b.Str(c.name, c.where);
  b.Str(c.help, c.where);
  b.U16(static_cast<std::uint16_t>(c.members.size()));
  for (const CoclassMember& m : c.members) {
    b.U8(m.implFlags);
    b.Guid(m.iid);
    b.Str(m.name, m.where);
  }
}

}  // namespace

std::string WriteTypeLib(const Description& d) {
  if (!d.library) throw CompileError({d.file, 1}, "expected a library block to make a type library from");
  const Library& lib = *d.library;
  Bytes b;
  b.Raw(fmt::kMagic, sizeof fmt::kMagic);
  b.U16(fmt::kVersion);
  b.U16(0);
  b.Guid(*lib.uuid);
  b.U16(lib.major);
  b.U16(lib.minor);
  b.U32(lib.lcid);
  b.U16(lib.libFlags);
  b.Str(lib.name, lib.where);
  b.Str(lib.help, lib.where);
  b.U16(static_cast<std::uint16_t>(d.libraryTypes.size()));
  for (const TypeEntry& e : d.libraryTypes) {
    // The flag selects the array that `index` refers to; coclasses and interfaces are numbered
    // separately.
    if (e.coclass)
      WriteCoclass(b, d.coclasses[e.index]);
    else
      WriteInterface(b, d.interfaces[e.index]);
  }
  std::string bytes = b.Take();
  // The size is known only once all is written, so the limit is checked on the finished bytes.
  if (bytes.size() > fmt::kMaxFileBytes) throw CompileError(lib.where, "the type library would exceed 1 MiB");
  return bytes;
}

}  // namespace vantrel::idlc
