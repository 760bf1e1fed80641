/*
 * Answers one header query by first turning the requested item into text, then copying it out
 * either as a string or as a DWORD. The low half of the info level picks the item and the high
 * half says how to return it. The buffer length serves both ways: capacity on entry, size written
 * or needed on return.
 */
#include "platform/inet/query_info.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string>

#include "platform/inet/inet.h"

namespace vantrel::inet {
namespace {

constexpr DWORD kModifierMask = 0xFFFF0000u;

// Without an index the first header of that name is taken.
std::optional<std::string> HeaderNamed(const ResponseHeaders& headers, std::string_view name, const DWORD* index) {
  const std::string* value = headers.Find(name, index ? *index : 0);
  if (!value) return std::nullopt;
  return *value;
}

// The length counts the terminating null when the buffer is too small, but not on success: "OK"
// asks for 3 bytes and then reports 2.
DWORD CopyText(const std::string& text, void* buffer, DWORD* bufferLength) {
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (!buffer || *bufferLength < needed) {
    *bufferLength = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::memcpy(buffer, text.c_str(), needed);
  *bufferLength = needed - 1;
  return ERROR_SUCCESS;
}

DWORD CopyNumber(const std::string& text, void* buffer, DWORD* bufferLength) {
  if (!buffer || *bufferLength < sizeof(DWORD)) {
    *bufferLength = sizeof(DWORD);
    return ERROR_INSUFFICIENT_BUFFER;
  }
  DWORD number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be a number that fits a DWORD; "12a" and "4294967296" both fail, leaving
  // the buffer untouched.
  if (error != std::errc() || end != text.data() + text.size()) return ERROR_HTTP_INVALID_SERVER_RESPONSE;
  std::memcpy(buffer, &number, sizeof number);
  *bufferLength = sizeof(DWORD);
  return ERROR_SUCCESS;
}

}  // namespace

DWORD QueryInfo(const ResponseHeaders& headers, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index) {
  if (!bufferLength) return ERROR_INVALID_PARAMETER;
  const DWORD modifiers = infoLevel & kModifierMask;
  // Any modifier other than the number flag is refused rather than ignored.
  if (modifiers & ~HTTP_QUERY_FLAG_NUMBER) return ERROR_INVALID_PARAMETER;
  const bool asNumber = modifiers & HTTP_QUERY_FLAG_NUMBER;

  std::optional<std::string> text;
  switch (infoLevel & ~kModifierMask) {
    case HTTP_QUERY_STATUS_CODE:
      text = std::to_string(headers.status());
      break;
    case HTTP_QUERY_STATUS_TEXT:
      text = headers.statusText();
      break;
    case HTTP_QUERY_RAW_HEADERS_CRLF:
      text = headers.RawCrlf();
      break;
    case HTTP_QUERY_CONTENT_TYPE:
      text = HeaderNamed(headers, "Content-Type", index);
      break;
    case HTTP_QUERY_CONTENT_LENGTH:
      text = HeaderNamed(headers, "Content-Length", index);
      break;
    case HTTP_QUERY_LOCATION:
      text = HeaderNamed(headers, "Location", index);
      break;
    case HTTP_QUERY_CUSTOM: {
      // A null buffer elsewhere just asks for the size, but here it would leave no header name to
      // read.
      if (!buffer) return ERROR_INVALID_PARAMETER;
      // The name comes in the buffer the value goes out in.
      const std::string name(static_cast<const char*>(buffer), strnlen(static_cast<const char*>(buffer), *bufferLength));
      text = HeaderNamed(headers, name, index);
      break;
    }
    default:
      return ERROR_INVALID_PARAMETER;
  }
  // Only the named headers can be missing; this is also how a caller stepping through repeated
  // headers with index learns that there are no more.
  if (!text) return ERROR_HTTP_HEADER_NOT_FOUND;
  const DWORD error = asNumber ? CopyNumber(*text, buffer, bufferLength) : CopyText(*text, buffer, bufferLength);
  // The next call with the same index variable gets the next header of that name.
  if (error == ERROR_SUCCESS && index) ++*index;
  return error;
}

}  // namespace vantrel::inet
