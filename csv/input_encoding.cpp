#include "csv/input_encoding.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "csv/byte_words.h"

namespace skerrit::csv {

using words::At;
using words::BytesEqualTo;
using words::HoldsByte;
using words::kBytes;
using words::kHighBits;

bool Utf8Validator::Feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!valid_)
      return false;
    if (pending_ == 0) {
      while (i + kBytes <= bytes.size() && (At(bytes.data() + i) & kHighBits) == 0)
        i += kBytes;
      if (i == bytes.size())
        break;
    }
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (pending_ > 0) {
      if (byte < low_ || byte > high_) {
        valid_ = false;
        return false;
      }
      --pending_;
      low_ = 0x80;
      high_ = 0xBF;
      continue;
    }
    if (byte < 0x80)
      continue;
    if (byte >= 0xC2 && byte <= 0xDF) {
      pending_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      pending_ = 2;
      if (byte == 0xE0)
        low_ = 0xA0;  // no overlong three-byte forms
      if (byte == 0xED)
        high_ = 0x9F;  // no surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      pending_ = 3;
      if (byte == 0xF0)
        low_ = 0x90;  // no overlong four-byte forms
      if (byte == 0xF4)
        high_ = 0x8F;  // nothing beyond U+10FFFF
    } else {
      valid_ = false;  // a stray continuation byte, C0, C1 or F5 to FF
    }
  }
  return valid_;
}

bool IsValidUtf8(std::string_view bytes) {
  Utf8Validator validator;
  validator.Feed(bytes);
  return validator.Complete();
}

std::size_t FindLineBreak(std::string_view bytes, std::size_t from) {
  // Not find_first_of, which calls memchr on its set for every byte, nor
  // memchr for each of the two, which would scan far past a line for the
  // other.
  std::size_t i = from;
  while (i + kBytes <= bytes.size()) {
    const std::uint64_t word = At(bytes.data() + i);
    if (HoldsByte(word, '\n') || HoldsByte(word, '\r'))
      break;
    i += kBytes;
  }
  for (; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || bytes[i] == '\r')
      return i;
  }
  return std::string_view::npos;
}

std::size_t AsciiPrefix(std::string_view bytes) {
  std::size_t i = 0;
  while (i + kBytes <= bytes.size() && (At(bytes.data() + i) & kHighBits) == 0)
    i += kBytes;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
    ++i;
  return i;
}

void LineEncodingScan::CountLines(std::string_view bytes) {
  // A CR ends a line, and so does a LF but right behind a CR.
  long lines = 0;
  std::size_t i = 0;
  for (; i + kBytes <= bytes.size(); i += kBytes) {
    const std::uint64_t word = At(bytes.data() + i);
    const std::uint64_t cr = BytesEqualTo(word, '\r');
    const std::uint64_t lf = BytesEqualTo(word, '\n');
    if ((cr | lf) == 0) {
      afterCr_ = false;
      continue;
    }
    const std::uint64_t behindCr =
        words::OntoNextBytes(cr) | (afterCr_ ? words::kFirstByteMark : 0);
    lines += std::popcount(cr) + std::popcount(lf & ~behindCr);
    afterCr_ = words::LastMarked(cr);
  }
  for (; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || (bytes[i] == '\n' && !afterCr_))
      ++lines;
    afterCr_ = bytes[i] == '\r';
  }
  lineNumber_ += lines;
}

bool LineEncodingScan::Feed(std::string_view bytes) {
  if (firstInvalid_ != 0)
    return false;
  if (start_.size() < kByteOrderMark.size())
    start_.append(bytes.substr(0, kByteOrderMark.size() - start_.size()));
  // ASCII alone, most pieces of most files, ends no line invalid: its lines
  // are only counted, eight bytes at a time.
  if (line_.Complete() && AsciiPrefix(bytes) == bytes.size()) {
    CountLines(bytes);
    return true;
  }
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = FindLineBreak(bytes, pos);
    if (end == std::string_view::npos) {
      if (!line_.Feed(bytes.substr(pos))) {
        firstInvalid_ = lineNumber_;
        return false;
      }
      afterCr_ = false;
      return true;
    }
    // A sequence left unfinished at the break is as invalid as a wrong byte.
    line_.Feed(bytes.substr(pos, end - pos));
    if (!line_.Complete()) {
      firstInvalid_ = lineNumber_;
      return false;
    }
    line_ = Utf8Validator();
    if (bytes[end] == '\r' || !(afterCr_ && end == pos))
      ++lineNumber_;
    afterCr_ = bytes[end] == '\r';
    pos = end + 1;
  }
  return true;
}

void LineEncodingScan::Finish() {
  if (firstInvalid_ == 0 && !line_.Complete())
    firstInvalid_ = lineNumber_;
}

namespace {

// Code points of the bytes 80 to 9F; the rest of the upper half equals Latin-1.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendCodePoint(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

void AppendWindows1252AsUtf8(std::string_view bytes, std::string& out) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xA0)
      AppendCodePoint(kHighControls[byte - 0x80u], out);
    else
      AppendCodePoint(byte, out);
  }
}

}  // namespace skerrit::csv
