// Little-endian reads from a span that can never step outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vantrel::image {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t at = 0) : bytes_(bytes), at_(at) {}

  std::size_t Position() const { return at_; }
  std::size_t Remaining() const { return at_ <= bytes_.size() ? bytes_.size() - at_ : 0; }
  bool Has(std::size_t count) const { return Remaining() >= count; }
  // A failed read leaves ok() false and returns 0; later reads fail too.
  bool ok() const { return ok_; }

  std::uint8_t U8() { return static_cast<std::uint8_t>(Read(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Read(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Read(4)); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  void Skip(std::size_t count) {
    if (!ok_ || !Has(count)) {
      ok_ = false;
      return;
    }
    at_ += count;
  }

 private:
  std::uint64_t Read(std::size_t count) {
    if (!ok_ || !Has(count)) {
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += count;
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_;
  bool ok_ = true;
};

}  // namespace vantrel::image
