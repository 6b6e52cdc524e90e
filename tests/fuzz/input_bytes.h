// A fuzz input read front to back as fixed-size values and texts, so that a
// seed can be written by hand: each value takes the next bytes as they lie in
// memory, zero when the input has run out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace skerrit::fuzz {

class InputBytes {
 public:
  InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <typename T>
  T Next() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    const std::size_t taken = std::min(sizeof(T), size_ - used_);
    if (taken > 0)
      std::memcpy(&value, data_ + used_, taken);
    used_ += taken;
    return value;
  }

  // The bytes up to the next line feed (which is taken too), at most
  // `maxBytes` of them.
  std::string NextLine(std::size_t maxBytes) {
    std::string line;
    while (used_ < size_ && line.size() < maxBytes) {
      const char c = static_cast<char>(data_[used_++]);
      if (c == '\n')
        break;
      line += c;
    }
    return line;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

}  // namespace skerrit::fuzz
