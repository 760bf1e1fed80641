/*
 * Generates C++ text holding the blob as an array of hexadecimal bytes, sixteen to a row, and a
 * static object that registers it.
 */
#include "tools/rc/embed_writer.h"

#include <cstdio>

namespace vantrel::rc {

std::string WriteEmbeddingSource(const std::vector<std::uint8_t>& blob, std::string_view script) {
  std::string out;
  out.reserve(blob.size() * 5 + 1024);
  out += "// The resources compiled from ";
  // The name stands in a // comment, so a line break in it would end the comment and leave the
  // rest as code.
  for (char c : script) out += (c == '\n' || c == '\r') ? ' ' : c;
  out +=
      " by vantrel-rc; rebuilt with it.\n"
      "#include \"platform/res/module.h\"\n"
      "\n"
      "namespace {\n"
      "\n"
      "alignas(8) const unsigned char kResources[] = {";
  // Each byte prints as six characters, such as " 0x1f,", which with the NUL fits in eight.
  char hex[8];
  for (std::size_t i = 0; i < blob.size(); ++i) {
    out += i % 16 == 0 ? "\n   " : "";
    std::snprintf(hex, sizeof hex, " 0x%02x,", blob[i]);
    out += hex;
  }
  out +=
      "\n};\n"
      "\n"
      "// Registered while the module is loaded, under the module's own handle, and before the\n"
      "// module's other static objects are made, so that they may look resources up.\n"
      "const vantrel::res::ModuleResources kRegistration __attribute__((init_priority(101)))(\n"
      "    vantrel::res::ThisModule(), kResources, sizeof kResources);\n"
      "\n"
      "}  // namespace\n";
  return out;
}

}  // namespace vantrel::rc
