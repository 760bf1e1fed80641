// Little-endian output for the binary resource layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel::rc {

// Grows a byte vector whose numbers are stored low byte first on every host. Values not yet known
// are written as placeholders and later overwritten with PatchU32; Take ends the writing by moving
// the bytes out.
class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void Units(std::u16string_view text) {
    for (char16_t c : text) U16(c);
  }
  // UTF-16 text and its terminating NUL.
  void Text(std::u16string_view text) {
    Units(text);
    U16(0);
  }
  void Bytes(const std::vector<std::uint8_t>& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  // Counts from the start of the buffer and pads with zeros: 13 bytes aligned to 4 become 16. The
  // boundary must not be zero.
  void Align(std::size_t boundary) {
    while (bytes_.size() % boundary != 0) U8(0);
  }
  // Overwrites without growing, so all four bytes from `at` on must already have been written.
  void PatchU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  std::size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vantrel::rc
