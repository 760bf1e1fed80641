#include "tools/idlc/header_writer.h"

#include <sstream>

#include "platform/typelib/type_info.h"

namespace vantrel::idlc {

namespace {

using typelib::format::TypeCode;

std::string CppType(const TypeUse& t) {
  // By type code; long is LONG whatever the description's spelling, since C++'s long is 64-bit here.
  static const char* const kNames[] = {nullptr, "void",      "HRESULT", "VARIANT_BOOL", "SHORT",     "LONG",
                                       "INT",   "OLE_COLOR", "BSTR",    "VARIANT",      "IUnknown*", "IDispatch*"};
  std::string s = typelib::format::IsNamedInterface(t.code) ? t.name + "*" : kNames[static_cast<int>(t.code)];
  if (t.byRef) s += "*";
  return s;
}

std::string GuidText(const GUID& g) {
  char text[kGuidTextLength];
  FormatGuid(g, text);
  return std::string(text, sizeof text);
}

const char* AccessorPrefix(std::uint8_t kind) {
  switch (kind) {
    case INVOKE_PROPERTYGET:
      return "get_";
    case INVOKE_PROPERTYPUT:
      return "put_";
    case INVOKE_PROPERTYPUTREF:
      return "putref_";
    default:
      return "";
  }
}

// A help string as a one-line comment: no line breaks, no trailing backslash to join the next line.
std::string CommentText(const std::string& text) {
  std::string s;
  for (char c : text) s += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  while (!s.empty() && (s.back() == '\\' || s.back() == ' ')) s.pop_back();
  return s;
}

void WriteInterface(std::ostringstream& out, const Interface& itf) {
  if (!itf.help.empty()) out << "// " << CommentText(itf.help) << "\n";
  if (itf.dispinterface) {
    // Its members are reached through IDispatch::Invoke only: the vtable is IDispatch's.
    out << "struct " << itf.name << " : IDispatch {};\n\n";
    return;
  }
  out << "struct " << itf.name << " : " << itf.baseName << " {\n";
  for (const Method& m : itf.methods) {
    out << "  // slot " << m.slot << ", DISPID " << m.memid;
    if (!m.help.empty()) out << ": " << CommentText(m.help);
    out << "\n  STDMETHOD(" << AccessorPrefix(m.invokeKind) << m.name << ")(";
    for (std::size_t i = 0; i < m.params.size(); ++i) {
      if (i) out << ", ";
      out << CppType(m.params[i].type) << " " << m.params[i].name;
    }
    out << ") PURE;\n";
  }
  out << "};\n\n";
}

}  // namespace

std::string WriteHeader(const Description& d, const std::string& sourceName) {
  std::ostringstream out;
  out << "// Made by idlc from " << sourceName << "; edit the description, not this file.\n"
      << "#pragma once\n\n"
      << "#include \"platform/com/variant.h\"\n"
      << "#include \"platform/typelib/stdole.h\"\n\n";
  // inline: one object per GUID across the program, so a template may take its address.
  if (d.library)
    out << "inline constexpr GUID LIBID_" << d.library->name << " = vantrel::GuidLiteral(\""
        << GuidText(*d.library->uuid) << "\");\n";
  for (const Interface& itf : d.interfaces)
    out << "inline constexpr IID " << (itf.dispinterface ? "DIID_" : "IID_") << itf.name << " = vantrel::GuidLiteral(\""
        << GuidText(*itf.uuid) << "\");\n";
  for (const Coclass& c : d.coclasses)
    out << "inline constexpr CLSID CLSID_" << c.name << " = vantrel::GuidLiteral(\"" << GuidText(*c.uuid) << "\");\n";
  out << "\n";
  // Declared first, so a method may pass an interface defined further down.
  for (const Interface& itf : d.interfaces) out << "struct " << itf.name << ";\n";
  out << "\n";
  for (const Interface& itf : d.interfaces) WriteInterface(out, itf);
  return out.str();
}

}  // namespace vantrel::idlc
