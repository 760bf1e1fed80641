// The GUID text parser: whatever it accepts must print back as the same text, upper-cased.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/com/guid.h"

namespace {

template <class Char>
void Check(std::basic_string_view<Char> text) {
  const auto g = vantrel::ParseGuid(text);
  if (!g) return;
  Char out[kGuidTextLength];
  vantrel::FormatGuid(*g, out);
  for (std::size_t i = 0; i < text.size(); ++i) {
    Char expected = text[i];
    if (expected >= 'a' && expected <= 'f') expected = static_cast<Char>(expected - 32);
    if (out[i] != expected) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(std::string_view(reinterpret_cast<const char*>(data), size));
  std::u16string wide(size / 2, u'\0');
  std::memcpy(wide.data(), data, wide.size() * 2);
  Check(std::u16string_view(wide));
  // The same bytes widened one by one reach the wide parser's accepting paths too.
  const std::u16string widened(data, data + size);
  Check(std::u16string_view(widened));
  return 0;
}
