#include "cli/input_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace skerrit::cli {
namespace {

constexpr std::size_t kChunkBytes = 1 << 16;

std::string Reason() {
  return std::strerror(errno);
}

}  // namespace

std::string InputDisplayName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

InputSource::~InputSource() {
  if (ownsStream_ && stream_ != nullptr)
    std::fclose(stream_);
}

bool InputSource::Open(const std::string& path, std::string& error) {
  if (path == "-") {
    stream_ = stdin;
  } else {
    stream_ = std::fopen(path.c_str(), "rb");
    if (stream_ == nullptr) {
      error = "cannot open: " + Reason();
      return false;
    }
    ownsStream_ = true;
  }
  struct stat info {};
  if (fstat(fileno(stream_), &info) != 0) {
    error = "cannot read: " + Reason();
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = "is a directory";
    return false;
  }
  regularFile_ = S_ISREG(info.st_mode);
  size_ = static_cast<std::uint64_t>(info.st_size);
  if (regularFile_ && std::fseek(stream_, 0, SEEK_CUR) == 0)
    return CheckAndRewind(error);
  regularFile_ = false;
  return SpoolAndCheck(error);
}

bool InputSource::CheckAndRewind(std::string& error) {
  const long start = std::ftell(stream_);
  std::vector<char> chunk(kChunkBytes);
  LineEncodingScan scan;
  std::size_t got = 0;
  // The first line that is not UTF-8 settles all there is to know.
  while ((got = std::fread(chunk.data(), 1, chunk.size(), stream_)) > 0) {
    if (!scan.Feed(std::string_view(chunk.data(), got)))
      break;
  }
  if (std::ferror(stream_)) {
    error = "cannot read: " + Reason();
    return false;
  }
  if (std::feof(stream_))
    scan.Finish();
  if (!Settle(scan, error))
    return false;
  std::clearerr(stream_);
  if (std::fseek(stream_, start, SEEK_SET) != 0) {
    error = "cannot read: " + Reason();
    return false;
  }
  return true;
}

bool InputSource::SpoolAndCheck(std::string& error) {
  std::FILE* spool = std::tmpfile();
  if (spool == nullptr) {
    error = "cannot make a temporary copy of the input: " + Reason();
    return false;
  }
  std::vector<char> chunk(kChunkBytes);
  LineEncodingScan scan;
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), stream_)) > 0) {
    scan.Feed(std::string_view(chunk.data(), got));
    if (std::fwrite(chunk.data(), 1, got, spool) != got) {
      error = "cannot make a temporary copy of the input: " + Reason();
      std::fclose(spool);
      return false;
    }
  }
  if (std::ferror(stream_)) {
    error = "cannot read: " + Reason();
    std::fclose(spool);
    return false;
  }
  if (std::fflush(spool) != 0 || std::fseek(spool, 0, SEEK_SET) != 0) {
    error = "cannot make a temporary copy of the input: " + Reason();
    std::fclose(spool);
    return false;
  }
  if (ownsStream_)
    std::fclose(stream_);
  stream_ = spool;
  ownsStream_ = true;
  scan.Finish();
  return Settle(scan, error);
}

bool InputSource::Settle(const LineEncodingScan& scan, std::string& error) {
  const long line = scan.FirstInvalidLine();
  if (line != 0 && scan.ByteOrderMark()) {
    error = "line " + std::to_string(line) + ": " + std::string(kNotUtf8AfterMark);
    return false;
  }
  firstWindows1252Line_ = line;
  return true;
}

}  // namespace skerrit::cli
