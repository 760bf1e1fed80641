/*
 * Collects response header lines into a status and an ordered list of fields, and cuts header text
 * into lines. Feed depends on arrival order, since a status line resets the object and a folded
 * line extends the last field. Repeated headers stay separate entries, which the lookups scan in
 * order.
 */
#include "platform/inet/http_headers.h"

#include <charconv>
#include <cstdint>

namespace vantrel::inet {
namespace {

std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool ResponseHeaders::Feed(std::string_view raw) {
  std::string_view line = TrimLineEnd(raw);
  if (line.empty()) return true;
  if (line.starts_with("HTTP/")) {
    *this = ResponseHeaders();
    statusLine_ = std::string(line);
    // "HTTP/1.1 404 Not Found": the code after the first space, the reason after the next.
    std::string_view rest = line.substr(line.find(' ') == std::string_view::npos ? line.size() : line.find(' ') + 1);
    unsigned code = 0;
    // For "404 Not Found" end stops after 404 and the trimmed remainder is "Not Found". Without
    // leading digits end stays at the start, so status_ remains 0 and all of rest becomes the
    // text.
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    if (error == std::errc()) status_ = code;
    statusText_ = std::string(Trim(rest.substr(static_cast<std::size_t>(end - rest.data()))));
    return false;
  }
  if ((line.front() == ' ' || line.front() == '\t') && !fields_.empty()) {
    // An obsolete folded continuation: part of the previous value.
    fields_.back().value += ' ';
    fields_.back().value += Trim(line);
    return false;
  }
  auto colon = line.find(':');
  // A line without a colon is dropped, but does not end the block.
  if (colon == std::string_view::npos) return false;
  fields_.push_back({std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
  return false;
}

// index drops only on a name match: with index 1 the first match lowers it to 0 and the second is
// returned. The pointer refers into fields_, so it must not be kept across another Feed.
const std::string* ResponseHeaders::Find(std::string_view name, DWORD index) const {
  for (const Field& field : fields_)
    if (EqualsNoCase(field.name, name) && index-- == 0) return &field.value;
  return nullptr;
}

bool ResponseHeaders::ContentLengthOverflows() const {
  for (const Field& field : fields_) {
    if (!EqualsNoCase(field.name, "Content-Length")) continue;
    std::string_view digits = field.value;
    // from_chars does not accept a leading plus, so "+5" would otherwise fail to parse. Text that
    // is no number gives a different error and does not count as overflow.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::int64_t length = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), length).ec == std::errc::result_out_of_range)
      return true;
  }
  return false;
}

std::string ResponseHeaders::RawCrlf() const {
  std::string raw = statusLine_ + "\r\n";
  for (const Field& field : fields_) raw += field.name + ": " + field.value + "\r\n";
  raw += "\r\n";
  return raw;
}

std::vector<std::string> SplitHeaderLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = TrimLineEnd(text.substr(0, end));
    if (!Trim(line).empty()) lines.emplace_back(line);
    // Without a final LF end is npos, and end + 1 would wrap to 0 and loop for ever, so the whole
    // rest is removed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace vantrel::inet
