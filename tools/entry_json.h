// One QuoteEntry as a line of JSON, shared by the terminal tools.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/json_text.h"
#include "plugin/quotes/quote_entry.h"

namespace vantrel::tools {

using vantrel::JsonString;
// A JSON number that reads back to the same double (infinities as 1e999 and -1e999).
std::string JsonNumber(double value);

// The fields common to every entry line, without the enclosing braces:
// "ok", "name", "naMask", "slots", "values".
std::string EntryJsonFields(bool ok, const QuoteEntry& entry, const std::vector<std::u16string>& slotTexts);

}  // namespace vantrel::tools
