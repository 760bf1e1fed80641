// The registry script parser on arbitrary bytes, from memory only: it must end with a tree or
// with an error on a line the text has, and never touch the registry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/comkit/registrar/registrar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const vantrel::comkit::Replacements replacements = {
      {u"MODULE", u"/opt/o'neil/lib''s.so"}, {u"APPID", u""}, {u"LINES", u"a\nb\n'"}};
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  vantrel::comkit::RegistryScript tree;
  vantrel::comkit::ScriptError error;
  if (vantrel::comkit::ParseRegistryScript(script, replacements, tree, error)) {
    if (tree.roots.empty()) std::abort();
    return 0;
  }
  // Lines are those of the text as written, replacements or not.
  std::size_t lines = 1;
  for (char c : script.substr(0, script.find('\0'))) lines += c == '\n' ? 1 : 0;
  if (error.line < 0 || static_cast<std::size_t>(error.line) > lines || error.message.empty()) std::abort();
  if (!tree.roots.empty()) std::abort();
  return 0;
}
