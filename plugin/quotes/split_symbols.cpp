#include "plugin/quotes/split_symbols.h"

namespace vantrel {

void SplitSymbols(std::u16string_view symbols, std::vector<std::u16string>& out) {
  std::u16string_view rest = symbols;
  for (;;) {
    const std::size_t comma = rest.empty() ? std::u16string_view::npos : rest.find(u',');
    std::u16string_view token;
    if (comma != std::u16string_view::npos && comma > 0) {
      token = rest.substr(0, comma);
      rest = rest.substr(comma + 1);
    } else {
      // No comma, or a comma as the very first character: the whole rest is the last token.
      token = rest;
      rest = {};
    }
    if (token.empty()) return;
    out.emplace_back(token);
  }
}

}  // namespace vantrel
