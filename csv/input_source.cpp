#include "csv/input_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "csv/csv_reader.h"
#include "files/reason_text.h"

namespace skerrit::csv {
namespace {

constexpr std::size_t kChunkBytes = 1 << 16;

// Takes every row: the reader behind it checks the limits and the form of
// the CSV, and only where it stops matters.
class LimitCheck final : public CsvRowSink {
 public:
  files::Result<void> OnHeader(long, std::span<const std::string_view>,
                               const CsvDialect&) override {
    return {};
  }
  files::Result<void> OnRow(long, std::span<const std::string_view>) override { return {}; }
};

// The folder for the copy of standard input: TMPDIR, as every program's
// temporary files, or /tmp.
std::string SpoolFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : P_tmpdir;
}

// An unnamed file in `folder`, gone when closed: O_TMPFILE, or where the file
// system has none a named one removed at once. -1 (errno set) when neither
// can be made.
int OpenSpool(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (descriptor >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return descriptor;
  std::string pattern = folder + "/skerrit-convert-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int named = mkstemp(name.data());
  if (named >= 0)
    unlink(name.data());
  return named;
}

// Whether `bytes` more fit on the spool's file system with `keepFree` left.
bool SpoolHasRoom(int descriptor, std::uint64_t bytes, std::uint64_t keepFree) {
  struct statvfs space {};
  if (fstatvfs(descriptor, &space) != 0)
    return true;  // unknown: a failed write will tell
  const std::uint64_t available = std::uint64_t{space.f_bavail} * space.f_frsize;
  return available >= keepFree && available - keepFree >= bytes;
}

// The longest line of a row that the reader takes: its fields' bytes, each
// a doubled quote, and two quotes and a delimiter for every field.
constexpr std::uint64_t kLongestRowLine =
    2 * std::uint64_t{CsvReader::kMaxRowBytes} + 3 * std::uint64_t{CsvReader::kMaxRowFields};

// A line that is not UTF-8 after a byte-order mark fails the input before
// anything is written; any other line the reader refuses fails it there.
bool IsEncodingFailure(const files::Result<void>& fed) {
  return !fed && fed.Why().cause == files::Cause::NotUtf8AfterMark;
}

// The copy into `folder` failed for the reason errno gives.
files::Failure CopyFailure(const std::string& folder) {
  files::Failure failure = files::SystemFailure(files::Cause::CannotCopy);
  failure.texts.insert(failure.texts.begin(), folder);
  return failure;
}

}  // namespace

std::string InputDisplayName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

InputSource::~InputSource() {
  if (ownsStream_ && stream_ != nullptr)
    std::fclose(stream_);
}

files::Result<void> InputSource::Open(const std::string& path) {
  if (path == "-") {
    stream_ = stdin;
  } else {
    stream_ = std::fopen(path.c_str(), "rb");
    if (stream_ == nullptr)
      return files::SystemFailure(files::Cause::CannotOpen);
    ownsStream_ = true;
  }
  struct stat info {};
  if (fstat(fileno(stream_), &info) != 0)
    return files::SystemFailure(files::Cause::CannotRead);
  if (S_ISDIR(info.st_mode))
    return files::Failure{files::Cause::IsDirectory};
  regularFile_ = S_ISREG(info.st_mode);
  isFile_ = regularFile_;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  size_ = static_cast<std::uint64_t>(info.st_size);
  if (regularFile_ && std::fseek(stream_, 0, SEEK_CUR) == 0) {
    const long start = std::ftell(stream_);
    bytesToRead_ = start >= 0 && static_cast<std::uint64_t>(start) < size_
                       ? size_ - static_cast<std::uint64_t>(start)
                       : 0;
    return CheckAndRewind();
  }
  regularFile_ = false;
  return SpoolAndCheck();
}

// A file is read on past a line the reader refuses: parsing it twice would
// cost every run, and only a line longer than any row can hold costs the
// reading much. The scan stops at such a line; the reader stops there too,
// if not before, with its reason.
files::Result<void> InputSource::CheckAndRewind() {
  const long start = std::ftell(stream_);
  std::vector<char> chunk(kChunkBytes);
  LineEncodingScan scan;
  std::uint64_t lineBytes = 0;  // since the last line break
  std::size_t got = 0;
  // The first line that is not UTF-8 settles all there is to know.
  bool whole = true;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), stream_)) > 0) {
    const std::string_view bytes(chunk.data(), got);
    const std::size_t lastBreak = bytes.find_last_of("\r\n");
    lineBytes = lastBreak == std::string_view::npos ? lineBytes + got : got - lastBreak - 1;
    if (!scan.Feed(bytes) || lineBytes > kLongestRowLine) {
      whole = false;
      break;
    }
  }
  if (std::ferror(stream_))
    return files::SystemFailure(files::Cause::CannotRead);
  if (whole)
    scan.Finish();
  if (files::Result<void> settled = Settle(scan); !settled)
    return settled;
  std::clearerr(stream_);
  if (std::fseek(stream_, start, SEEK_SET) != 0)
    return files::SystemFailure(files::Cause::CannotRead);
  return {};
}

files::Result<void> InputSource::SpoolAndCheck() {
  const std::string folder = SpoolFolder();
  const int descriptor = OpenSpool(folder);
  std::FILE* spool = descriptor < 0 ? nullptr : fdopen(descriptor, "w+b");
  if (spool == nullptr) {
    files::Failure failure = CopyFailure(folder);
    if (descriptor >= 0)
      close(descriptor);
    return failure;
  }
  const auto failWith = [spool](files::Failure failure) {
    std::fclose(spool);
    return failure;
  };
  std::vector<char> chunk(kChunkBytes);
  LineEncodingScan scan;
  LimitCheck check;
  CsvReader reader(check);
  std::size_t got = 0;
  // The copy ends with the piece that holds the first line the reader
  // refuses: reading the copy stops there for the same reason.
  bool refused = false;
  while (!refused && (got = std::fread(chunk.data(), 1, chunk.size(), stream_)) > 0) {
    const std::string_view bytes(chunk.data(), got);
    scan.Feed(bytes);
    const files::Result<void> fed = reader.Feed(bytes);
    if (IsEncodingFailure(fed)) {
      std::fclose(spool);
      return fed;
    }
    refused = !fed;
    if (!SpoolHasRoom(descriptor, got, spoolKeepFreeBytes_)) {
      std::fclose(spool);
      return files::Failure{files::Cause::CopyLeavesTooLittle, 0, {folder}, spoolKeepFreeBytes_};
    }
    if (std::fwrite(chunk.data(), 1, got, spool) != got)
      return failWith(CopyFailure(folder));
  }
  if (std::ferror(stream_))
    return failWith(files::SystemFailure(files::Cause::CannotRead));
  if (std::fflush(spool) != 0 || std::fseek(spool, 0, SEEK_SET) != 0)
    return failWith(CopyFailure(folder));
  if (ownsStream_)
    std::fclose(stream_);
  stream_ = spool;
  ownsStream_ = true;
  if (refused) {
    firstWindows1252Line_ = reader.FirstWindows1252Line();
    return {};
  }
  scan.Finish();
  return Settle(scan);
}

files::Result<void> InputSource::Settle(const LineEncodingScan& scan) {
  const long line = scan.FirstInvalidLine();
  if (line != 0 && scan.ByteOrderMark())
    return files::Failure{files::Cause::NotUtf8AfterMark, line};
  firstWindows1252Line_ = line;
  return {};
}

}  // namespace skerrit::csv
