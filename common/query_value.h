// A value in a URL's query, percent-encoded, for every library that builds a quote site URL.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

// Appends the ANSI text to out, every byte that a query value cannot hold as it is written %XX
// (controls, bytes past 0x7E, the blank and the delimiters " # % & + < > ? \ ^ ` { | }), so the
// value can never end the request line, add a header, start a fragment or another parameter.
// ':' and '/' stay. Stops before out would pass maxSize characters, never inside an escape.
void AppendQueryValue(std::string& out, std::string_view ansi, std::size_t maxSize = std::string::npos);

}  // namespace vantrel
