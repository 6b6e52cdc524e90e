// Opening the input: a file, or standard input for "-", and finding out which
// encoding it is in before any of it is converted.
//
// Whether a file is UTF-8 can only be known from all of it, and a converted
// row must not be written in one encoding before a later byte shows the file
// to be in the other. So a regular file is read once for the check and then
// read again from the start; anything else (a pipe, a terminal) is first
// copied into an unnamed temporary file, checked on the way, and then read
// from there. Memory stays flat either way; a pipe costs its size on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/input_encoding.h"

namespace skerrit::cli {

class InputSource {
 public:
  InputSource() = default;
  ~InputSource();
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;

  // False, with the reason in `error`, when the input cannot be opened or read.
  bool Open(const std::string& path, std::string& error);

  std::FILE* Stream() const { return stream_; }
  InputEncoding Encoding() const { return encoding_; }
  // The input was a regular file of this many bytes (progress can be shown).
  bool IsRegularFile() const { return regularFile_; }
  std::uint64_t Size() const { return size_; }

 private:
  bool CheckAndRewind(std::string& error);
  bool SpoolAndCheck(std::string& error);

  std::FILE* stream_ = nullptr;
  bool ownsStream_ = false;
  bool regularFile_ = false;
  std::uint64_t size_ = 0;
  InputEncoding encoding_ = InputEncoding::Utf8;
};

// The name of an input in messages: "standard input" for "-".
std::string InputDisplayName(const std::string& path);

}  // namespace skerrit::cli
