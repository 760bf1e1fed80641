/*
 * Converts the symbol to ANSI bytes and appends them, as a query value, to the fixed prefix.
 */
#include "plugin/quotes/request_path.h"

#include "common/query_value.h"
#include "platform/base/codepage.h"

namespace vantrel {

std::string QuoteRequestPath(std::u16string_view symbol) {
  std::string path(kQuotePathPrefix);
  AppendQueryValue(path, WideToAnsi(symbol), kMaxRequestPath);
  return path;
}

}  // namespace vantrel
