// The body bytes received and not yet read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace vantrel::inet {

class ByteQueue {
 public:
  std::size_t size() const { return data_.size() - head_; }
  bool empty() const { return size() == 0; }

  void Append(const char* bytes, std::size_t count) {
    // Drop what was read before growing, so the storage stays near the unread amount.
    if (head_ > 0 && head_ >= data_.size() / 2) {
      data_.erase(0, head_);
      head_ = 0;
    }
    data_.append(bytes, count);
  }

  std::size_t Take(void* out, std::size_t capacity) {
    std::size_t count = std::min(capacity, size());
    std::memcpy(out, data_.data() + head_, count);
    head_ += count;
    if (head_ == data_.size()) {
      data_.clear();
      head_ = 0;
    }
    return count;
  }

 private:
  std::string data_;
  std::size_t head_ = 0;
};

}  // namespace vantrel::inet
