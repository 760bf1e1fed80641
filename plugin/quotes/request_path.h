// The request path of a symbol's quote page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

inline constexpr std::string_view kQuotePathPrefix = "/apps/quote?ticker=";
// The path buffer holds 1023 characters with the terminating NUL.
inline constexpr std::size_t kMaxRequestPath = 1022;

// "/apps/quote?ticker=" and the symbol in the ANSI code page, percent-encoded where a query
// value must be (so a symbol can never end the request line or add a header), cut to
// kMaxRequestPath characters but never inside a %XX escape.
std::string QuoteRequestPath(std::u16string_view symbol);

}  // namespace vantrel
