// Bytes read eight at a time, as one 64-bit word: a file is mostly ASCII and
// its fields and lines a few to some tens of bytes long.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace skerrit::csv::words {

inline constexpr std::size_t kBytes = sizeof(std::uint64_t);
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;

inline std::uint64_t At(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, kBytes);
  return word;
}

// Whether any byte of `word` is `byte`: a byte of word ^ pattern is zero
// there, and a zero byte alone keeps its high bit after the subtraction.
inline bool HoldsByte(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kEveryByte * byte);
  return ((x - kEveryByte) & ~x & kHighBits) != 0;
}

// The high bit of each byte of `word` that is `byte`, and of no other: exact
// byte by byte, as no sum carries from one byte into the next.
inline std::uint64_t BytesEqualTo(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t kLowBits = ~kHighBits;
  const std::uint64_t x = word ^ (kEveryByte * byte);
  return ~(((x & kLowBits) + kLowBits) | x) & kHighBits;
}

// Where the bytes of a word lie in it, whatever the machine's byte order:
// the offset of the first byte marked in `marks` (not 0), the marks moved
// onto the byte after each, the mark of the first byte, and whether the last
// byte is marked.
inline std::size_t FirstMarked(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  else
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
}
inline std::uint64_t OntoNextBytes(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little)
    return marks << 8;
  else
    return marks >> 8;
}
inline constexpr std::uint64_t kFirstByteMark =
    std::endian::native == std::endian::little ? 0x80 : std::uint64_t{0x80} << 56;
inline bool LastMarked(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little)
    return (marks >> 63) != 0;
  else
    return (marks & 0x80) != 0;
}

}  // namespace skerrit::csv::words
