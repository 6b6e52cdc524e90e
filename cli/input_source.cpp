/*
 * Leaves a stream at the start of the input with its encoding already settled. Open sends a
 * seekable regular file to CheckAndRewind and anything else to SpoolAndCheck; both feed a
 * LineEncodingScan and let Settle refuse the input or record the line. Open is meant to be called
 * once, before the stream is used.
 */
#include "cli/input_source.h"

#include <sys/stat.h>

#include <vector>

#include "cli/reason_text.h"

namespace skerrit::cli {
namespace {

constexpr std::size_t kChunkBytes = 1 << 16;

constexpr std::string_view kCannotRead = "cannot read";
constexpr std::string_view kCannotCopy = "cannot make a temporary copy of the input";

}  // namespace

std::string InputDisplayName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

// Standard input is never owned, so it stays open; a stream left by a failed Open is closed here
// too.
InputSource::~InputSource() {
  if (ownsStream_ && stream_ != nullptr)
    std::fclose(stream_);
}

Result<void> InputSource::Open(const std::string& path) {
  if (path == "-") {
    stream_ = stdin;
  } else {
    stream_ = std::fopen(path.c_str(), "rb");
    if (stream_ == nullptr)
      return SystemFailure("cannot open");
    ownsStream_ = true;
  }
  struct stat info {};
  if (fstat(fileno(stream_), &info) != 0)
    return SystemFailure(kCannotRead);
  if (S_ISDIR(info.st_mode))
    return Failure{"is a directory"};
  regularFile_ = S_ISREG(info.st_mode);
  size_ = static_cast<std::uint64_t>(info.st_size);
  // Moving by zero bytes changes nothing but shows whether the stream can seek.
  if (regularFile_ && std::fseek(stream_, 0, SEEK_CUR) == 0)
    return CheckAndRewind();
  regularFile_ = false;
  return SpoolAndCheck();
}

Result<void> InputSource::CheckAndRewind() {
  // Redirected standard input need not stand at byte 0, so the rewind returns here.
  const long start = std::ftell(stream_);
  std::vector<char> chunk(kChunkBytes);
  LineEncodingScan scan;
  std::size_t got = 0;
  // The first line that is not UTF-8 settles all there is to know.
  while ((got = std::fread(chunk.data(), 1, chunk.size(), stream_)) > 0) {
    if (!scan.Feed(std::string_view(chunk.data(), got)))
      break;
  }
  if (std::ferror(stream_))
    return SystemFailure(kCannotRead);
  // After an early break more bytes may follow, so the scan is finished only at the end.
  if (std::feof(stream_))
    scan.Finish();
  if (Result<void> settled = Settle(scan); !settled)
    return settled;
  std::clearerr(stream_);
  if (std::fseek(stream_, start, SEEK_SET) != 0)
    return SystemFailure(kCannotRead);
  return {};
}

Result<void> InputSource::SpoolAndCheck() {
  std::FILE* spool = std::tmpfile();
  if (spool == nullptr)
    return SystemFailure(kCannotCopy);
  // The failure is built before fclose, which may change errno.
  const auto failWith = [spool](std::string_view what) {
    Failure failure = SystemFailure(what);
    std::fclose(spool);
    return failure;
  };
  std::vector<char> chunk(kChunkBytes);
  LineEncodingScan scan;
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), stream_)) > 0) {
    // The result is ignored: the copy must be complete even after a line that is not UTF-8.
    scan.Feed(std::string_view(chunk.data(), got));
    if (std::fwrite(chunk.data(), 1, got, spool) != got)
      return failWith(kCannotCopy);
  }
  if (std::ferror(stream_))
    return failWith(kCannotRead);
  // Buffered writes may fail only now, for instance on a full disk.
  if (std::fflush(spool) != 0 || std::fseek(spool, 0, SEEK_SET) != 0)
    return failWith(kCannotCopy);
  if (ownsStream_)
    std::fclose(stream_);
  stream_ = spool;
  ownsStream_ = true;
  scan.Finish();
  return Settle(scan);
}

Result<void> InputSource::Settle(const LineEncodingScan& scan) {
  const long line = scan.FirstInvalidLine();
  if (line != 0 && scan.ByteOrderMark())
    return Failure{AtLine(line) + std::string(kNotUtf8AfterMark)};
  firstWindows1252Line_ = line;
  return {};
}

}  // namespace skerrit::cli
