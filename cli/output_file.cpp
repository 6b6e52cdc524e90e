#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace skerrit::cli {
namespace {

// The temporary file's name for the signal handler, which may only call
// async-signal-safe functions: a fixed buffer, set before any signal can need
// it and cleared once the file is gone.
char pendingRemoval[4096] = {};

extern "C" void RemoveTemporaryAndDie(int signal) {
  if (pendingRemoval[0] != '\0')
    unlink(pendingRemoval);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void WatchSignals(const std::string& temporary) {
  if (temporary.size() >= sizeof pendingRemoval)
    return;
  std::memcpy(pendingRemoval, temporary.c_str(), temporary.size() + 1);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    std::signal(signal, RemoveTemporaryAndDie);
}

void StopWatching() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    std::signal(signal, SIG_DFL);
  pendingRemoval[0] = '\0';
}

// The permissions the target should end with: those of the file it replaces,
// or those of a newly created file (0666 less the umask).
mode_t TargetMode(const std::string& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) == 0)
    return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::string Reason() {
  return std::strerror(errno);
}

}  // namespace

OutputFile::~OutputFile() {
  Abandon();
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  if (path.empty() || path == "-") {
    stream_ = stdout;
    return true;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) {
      error = "is a directory";
      return false;
    }
    // A device or a pipe (/dev/null, a FIFO) is written to as it is: renaming
    // a file over it would put a regular file in its place.
    stream_ = std::fopen(path.c_str(), "w");
    if (stream_ == nullptr) {
      error = "cannot write: " + Reason();
      return false;
    }
    direct_ = true;
    return true;
  }
  // Through a symbolic link the file it points to is replaced, not the link.
  target_ = path;
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    target_ = resolved;
    std::free(resolved);
  }
  const std::size_t slash = target_.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string pattern = directory + "." + base + ".partial-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    error = "cannot write here: " + Reason();
    return false;
  }
  temporary_ = name.data();
  WatchSignals(temporary_);
  fchmod(descriptor, TargetMode(target_));
  stream_ = fdopen(descriptor, "w");
  if (stream_ == nullptr) {
    error = "cannot write: " + Reason();
    close(descriptor);
    Abandon();
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (stream_ == nullptr) {
    error = "no output is open";
    return false;
  }
  if (target_.empty()) {
    bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    if (direct_)
      written = std::fclose(stream_) == 0 && written;
    stream_ = nullptr;
    if (!written)
      error = "cannot write: " + Reason();
    return written;
  }
  bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  written = written && fsync(fileno(stream_)) == 0;
  if (written)
    error.clear();
  else
    error = "cannot write: " + Reason();
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (written && !closed)
    error = "cannot write: " + Reason();
  if (!written || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    if (error.empty())
      error = "cannot replace the file: " + Reason();
    Abandon();
    return false;
  }
  temporary_.clear();
  StopWatching();
  return true;
}

void OutputFile::Abandon() {
  if (stream_ != nullptr && stream_ != stdout)
    std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) {
    std::remove(temporary_.c_str());
    temporary_.clear();
    StopWatching();
  }
}

}  // namespace skerrit::cli
