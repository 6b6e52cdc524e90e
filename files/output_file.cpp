#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "files/reason_text.h"

namespace skerrit::files {
namespace {

// As many links in a row as Linux follows before it gives ELOOP.
constexpr int kMaxLinkHops = 40;
// Names tried for the link of a complete unnamed file before giving up.
constexpr int kLinkAttempts = 100;
constexpr int kRandomLetters = 6;  // as many as mkstemp gives
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

constexpr std::string_view kCannotWrite = "cannot write";
constexpr std::string_view kCannotWriteHere = "cannot write here";
constexpr std::string_view kCannotReplace = "cannot replace the file";
// Why a folder that the user may not write is refused, even for a file in it
// that the user may write: writing that file in place would leave it
// half-written when the run fails.
constexpr std::string_view kFolderNotWritable =
    " (the file is replaced whole, by a new file made beside it; write to standard output "
    "instead)";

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

// The process's own descriptor that `path` names (/dev/stdout, /dev/fd/3,
// /proc/self/fd/3), if it names one.
std::optional<int> OwnDescriptor(std::string_view path) {
  static constexpr std::pair<std::string_view, int> kStandard[] = {
      {"/dev/stdin", STDIN_FILENO}, {"/dev/stdout", STDOUT_FILENO}, {"/dev/stderr", STDERR_FILENO}};
  for (const auto& [name, descriptor] : kStandard) {
    if (path == name)
      return descriptor;
  }
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(folder))
      continue;
    const std::string_view number = path.substr(folder.size());
    constexpr std::size_t kMostDigits = 9;
    if (number.empty() || number.size() > kMostDigits ||
        number.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    return std::stoi(std::string(number));
  }
  return std::nullopt;
}

// The reason for a new file that cannot be made in the target's folder.
Failure CannotWriteHere() {
  Failure failure = SystemFailure(kCannotWriteHere);
  if (errno == EACCES || errno == EPERM)
    failure.reason += kFolderNotWritable;
  return failure;
}

// The replaced file's owner and group, where the process may give them (root
// may; another user only a group of its own), then its mode, which a change
// of owner may have cleared of set-user-ID and set-group-ID bits.
void KeepOwnerAndMode(int descriptor, const std::string& target, mode_t mode) {
  struct stat info {};
  if (stat(target.c_str(), &info) == 0 && fchown(descriptor, info.st_uid, info.st_gid) != 0 &&
      fchown(descriptor, static_cast<uid_t>(-1), info.st_gid) != 0) {
    // Neither owner nor group may be given: the new file keeps the process's.
  }
  if (fchmod(descriptor, mode) != 0) {
    // Only the owner may set the mode, and the process owns what it made.
  }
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

// The path at the end of a chain of symbolic links, which need not exist: a
// link that points nowhere yet names the file to create, and one that reaches
// one of the process's own descriptors ends there. False (errno ELOOP) for a
// chain that does not end.
bool FollowLinks(std::string path, std::string& followed) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (OwnDescriptor(path) || lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      followed = path;
      return true;
    }
    std::vector<char> link(static_cast<std::size_t>(info.st_size) + 1);
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      followed = path;  // changed under our feet: let opening it tell
      return true;
    }
    const std::string next(link.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    // A relative link is relative to the directory the link is in.
    path = next.starts_with('/') || slash == std::string::npos ? next
                                                               : path.substr(0, slash + 1) + next;
  }
  errno = ELOOP;
  return false;
}

// The temporary name of a target, less its last six letters: hidden, in the
// target's directory, so that the rename into place stays on one file system.
std::string TemporaryStem(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return directory + "." + base + ".partial-";
}

std::string DescriptorPath(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

// Links an unnamed file under `stem` and random letters, a name no file has
// yet, in the form the named temporary file has.
bool LinkUnderNewName(int descriptor, const std::string& stem, std::string& name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  const std::string source = DescriptorPath(descriptor);
  for (int attempt = 0; attempt < kLinkAttempts; ++attempt) {
    name = stem;
    for (int i = 0; i < kRandomLetters; ++i)
      name += kLetters[pick(random)];
    if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST)
      return false;
  }
  return false;
}

}  // namespace

OutputFile::~OutputFile() {
  Abandon();
}

Result<void> OutputFile::Open(const std::string& path) {
  if (path.empty() || path == "-") {
    stream_ = stdout;
    return {};
  }
  if (!FollowLinks(path, target_)) {
    target_.clear();
    return SystemFailure(kCannotWrite);
  }
  if (const std::optional<int> descriptor = OwnDescriptor(target_)) {
    target_.clear();
    return OpenDescriptor(*descriptor);
  }
  struct stat info {};
  if (stat(target_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      target_.clear();
      return Failure{"is a directory"};
    }
    if (!S_ISREG(info.st_mode)) {
      // A device or a pipe (/dev/null, a FIFO) is written to as it is:
      // renaming a file over it would put a regular file in its place.
      target_.clear();
      stream_ = std::fopen(path.c_str(), "w");
      if (stream_ == nullptr)
        return SystemFailure(kCannotWrite);
      direct_ = true;
      return {};
    }
    // Renaming over a write-protected file would replace it without asking;
    // root passes access(), so a file no one may write is refused as well.
    std::optional<Failure> refused;
    if (access(target_.c_str(), W_OK) != 0)
      refused = SystemFailure(kCannotWrite);
    else if ((info.st_mode & kWriteBits) == 0)
      refused = Failure{std::string(kCannotWrite) + ": the file is write-protected"};
    if (refused) {
      target_.clear();
      return *refused;
    }
  }
  Result<bool> unnamed = OpenUnnamed();
  if (!unnamed)
    return unnamed.Why();
  if (*unnamed)
    return {};
  return OpenNamed();
}

// Written through a copy of the descriptor, which shares its file offset and
// its O_APPEND: what the shell opened is written as the shell opened it.
Result<void> OutputFile::OpenDescriptor(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags != -1 && (flags & O_ACCMODE) == O_RDONLY)
    errno = EBADF;
  if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY)
    return SystemFailure(kCannotWrite);
  const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (copy < 0)
    return SystemFailure(kCannotWrite);
  stream_ = fdopen(copy, "w");
  if (stream_ == nullptr) {
    Failure failure = SystemFailure(kCannotWrite);
    close(copy);
    return failure;
  }
  direct_ = true;
  return {};
}

bool OutputFile::Overwrites(dev_t device, ino_t inode) const {
  struct stat info {};
  const bool found = target_.empty() ? stream_ != nullptr && fstat(fileno(stream_), &info) == 0
                                     : stat(target_.c_str(), &info) == 0;
  // A terminal or a pipe may be both input and output; only a file loses
  // what it held.
  return found && S_ISREG(info.st_mode) && info.st_dev == device && info.st_ino == inode;
}

// False when the file system has no unnamed files, or there is no /proc to
// link one through.
Result<bool> OutputFile::OpenUnnamed() {
  const mode_t mode = TargetMode(target_);
  const std::size_t slash = target_.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
  const int descriptor = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (descriptor < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      return CannotWriteHere();
    return false;
  }
  if (access(DescriptorPath(descriptor).c_str(), F_OK) != 0) {
    close(descriptor);
    return false;
  }
  KeepOwnerAndMode(descriptor, target_, mode);
  stream_ = fdopen(descriptor, "w");
  if (stream_ == nullptr) {
    Failure failure = SystemFailure(kCannotWrite);
    close(descriptor);
    return failure;
  }
  unnamed_ = true;
  return true;
}

Result<void> OutputFile::OpenNamed() {
  std::string pattern = TemporaryStem(target_) + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0)
    return CannotWriteHere();
  temporary_ = name.data();
  WatchSignals(temporary_);
  KeepOwnerAndMode(descriptor, target_, TargetMode(target_));
  stream_ = fdopen(descriptor, "w");
  if (stream_ == nullptr) {
    Failure failure = SystemFailure(kCannotWrite);
    close(descriptor);
    Abandon();
    return failure;
  }
  return {};
}

Result<void> OutputFile::Commit() {
  if (stream_ == nullptr)
    return Failure{"no output is open"};
  if (target_.empty()) {
    bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    if (direct_)
      written = std::fclose(stream_) == 0 && written;
    stream_ = nullptr;
    if (!written)
      return SystemFailure(kCannotWrite);
    return {};
  }
  bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  written = written && fsync(fileno(stream_)) == 0;
  if (!written) {
    Failure failure = SystemFailure(kCannotWrite);
    Abandon();
    return failure;
  }
  return Replace();
}

// The complete file takes the target's place: an unnamed one is linked under
// a temporary name first, as a link cannot replace a file but a rename can.
Result<void> OutputFile::Replace() {
  std::optional<Failure> failure;
  if (unnamed_) {
    if (!LinkUnderNewName(fileno(stream_), TemporaryStem(target_), temporary_)) {
      temporary_.clear();
      failure = SystemFailure(kCannotReplace);
    } else {
      WatchSignals(temporary_);
    }
  }
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!failure && !closed)
    failure = SystemFailure(kCannotWrite);
  if (!failure && std::rename(temporary_.c_str(), target_.c_str()) != 0)
    failure = SystemFailure(kCannotReplace);
  if (failure) {
    Abandon();
    return *failure;
  }
  temporary_.clear();
  StopWatching();
  return {};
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

}  // namespace skerrit::files
