// Opening the input: a file, or standard input for "-", and finding out,
// before any of it is converted, whether any line of it is Windows-1252 (see
// input_encoding.h).
//
// That is known only from all of it, and the output must say so from its
// first byte (a spreadsheet that wrote Windows-1252 reads UTF-8 back only
// with a byte-order mark); a file with a byte-order mark and a line that is
// not UTF-8 must fail before anything is written. So a regular file is read
// once for the check and then read again from the start; anything else (a
// pipe, a terminal, a device) is first copied into an unnamed temporary file
// in TMPDIR (or /tmp), checked on the way, and then read from there. Memory
// stays flat either way; a pipe costs its size on disk, and the copy stops
// before it would leave its file system with less than kSpoolKeepFreeBytes.
//
// The copy stops at the first line that the CSV reader refuses (a line of
// nothing but delimiters, a header line without an end), and the reading of
// a file at the first line longer than any row can be: the reader, reading
// the same bytes again, then stops there (or before) with its reason, and
// nothing past that line is copied or read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "csv/input_encoding.h"
#include "files/result.h"

namespace skerrit::csv {

// What the copy of standard input leaves free on its file system, bytes.
inline constexpr std::uint64_t kSpoolKeepFreeBytes = std::uint64_t{64} << 20;

class InputSource {
 public:
  explicit InputSource(std::uint64_t spoolKeepFreeBytes = kSpoolKeepFreeBytes)
      : spoolKeepFreeBytes_(spoolKeepFreeBytes) {}
  ~InputSource();
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;

  // Fails when the input cannot be opened or read, or holds a line that is
  // not UTF-8 after a byte-order mark.
  files::Result<void> Open(const std::string& path);

  std::FILE* Stream() const { return stream_; }
  // The first line that is read as Windows-1252, or 0 when all are UTF-8.
  long FirstWindows1252Line() const { return firstWindows1252Line_; }
  // The input was a regular file of this many bytes (progress can be shown).
  bool IsRegularFile() const { return regularFile_; }
  std::uint64_t Size() const { return size_; }
  // The bytes of a regular file from where reading begins to its end, as they
  // were when it was opened: reading that ends before them read a file that
  // was cut short meanwhile.
  std::uint64_t BytesToRead() const { return bytesToRead_; }
  // The file the input was opened from: a regular file, with its device and
  // inode (standard input's, for "-").
  bool IsFile() const { return isFile_; }
  dev_t Device() const { return device_; }
  ino_t Inode() const { return inode_; }

 private:
  files::Result<void> CheckAndRewind();
  files::Result<void> SpoolAndCheck();
  files::Result<void> Settle(const LineEncodingScan& scan);

  std::uint64_t spoolKeepFreeBytes_;
  std::FILE* stream_ = nullptr;
  bool ownsStream_ = false;
  bool regularFile_ = false;
  bool isFile_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t bytesToRead_ = 0;
  long firstWindows1252Line_ = 0;
};

// The name of an input in messages: "standard input" for "-".
std::string InputDisplayName(const std::string& path);

}  // namespace skerrit::csv
