// Opening the input: a file, or standard input for "-", and finding out,
// before any of it is converted, whether any line of it is Windows-1252 (see
// input_encoding.h).
//
// That is known only from all of it, and the output must say so from its
// first byte (a spreadsheet that wrote Windows-1252 reads UTF-8 back only
// with a byte-order mark); a file with a byte-order mark and a line that is
// not UTF-8 must fail before anything is written. So a regular file is read
// once for the check and then read again from the start; anything else (a
// pipe, a terminal) is first copied into an unnamed temporary file, checked
// on the way, and then read from there. Memory stays flat either way; a pipe
// costs its size on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/input_encoding.h"
#include "cli/result.h"

namespace skerrit::cli {

class InputSource {
 public:
  InputSource() = default;
  ~InputSource();
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;

  // Fails when the input cannot be opened or read, or holds a line that is
  // not UTF-8 after a byte-order mark.
  Result<void> Open(const std::string& path);

  std::FILE* Stream() const { return stream_; }
  // The first line that is read as Windows-1252, or 0 when all are UTF-8.
  long FirstWindows1252Line() const { return firstWindows1252Line_; }
  // The input was a regular file of this many bytes (progress can be shown).
  bool IsRegularFile() const { return regularFile_; }
  std::uint64_t Size() const { return size_; }

 private:
  Result<void> CheckAndRewind();
  Result<void> SpoolAndCheck();
  Result<void> Settle(const LineEncodingScan& scan);

  std::FILE* stream_ = nullptr;
  bool ownsStream_ = false;
  bool regularFile_ = false;
  std::uint64_t size_ = 0;
  long firstWindows1252Line_ = 0;
};

// The name of an input in messages: "standard input" for "-".
std::string InputDisplayName(const std::string& path);

}  // namespace skerrit::cli
