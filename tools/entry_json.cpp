/*
 * Turns one quote entry into the inside of a JSON object, built as text in a fixed order, with
 * strings passing through JsonString and values through JsonNumber.
 */
#include "tools/entry_json.h"

#include <charconv>
#include <cmath>

#include "common/json_text.h"

namespace vantrel::tools {

std::string JsonNumber(double value) {
  // JSON has no word for infinity, so it is written as a number too large for a double.
  if (std::isinf(value)) return value > 0 ? "1e999" : "-1e999";
  if (std::isnan(value)) return "null";
  char buffer[64];
  // Without a precision, to_chars gives the shortest text that reads back to the same double: 0.1
  // becomes 0.1. It writes no terminator, so result.ptr marks the end.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string EntryJsonFields(bool ok, const QuoteEntry& e, const std::vector<std::u16string>& slotTexts) {
  std::string out;
  out += "\"ok\": ";
  out += ok ? "true" : "false";
  out += ", \"name\": " + JsonString(e.name);
  out += ", \"naMask\": " + std::to_string(e.naMask);
  out += ", \"slots\": [";
  for (std::size_t i = 0; i < slotTexts.size(); ++i) {
    if (i > 0) out += ", ";
    out += JsonString(slotTexts[i]);
  }
  out += "], \"values\": {";
  const std::pair<const char*, double> values[] = {
      {"price", e.price},          {"change", e.change},   {"changePercent", e.changePercent},
      {"bid", e.bid},              {"ask", e.ask},         {"open", e.open},
      {"volume", e.volume},        {"dayHigh", e.dayHigh}, {"dayLow", e.dayLow},
      {"week52High", e.week52High}, {"week52Low", e.week52Low}, {"yearReturn", e.yearReturn},
  };
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) out += ", ";
    first = false;
    out += '"';
    out += key;
    out += "\": " + JsonNumber(value);
  }
  out += '}';
  return out;
}

}  // namespace vantrel::tools
