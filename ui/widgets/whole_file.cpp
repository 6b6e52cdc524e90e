#include "ui/widgets/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace skerrit {
namespace {

// As many links in a row as Linux follows before it gives ELOOP.
constexpr int kMaxLinkHops = 40;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as open() gives

QString Sentence(const char* utf8, const QString& path = QString()) {
  const QString text = QString::fromUtf8(utf8);
  return path.isEmpty() ? text : text.arg(path);
}

// The system's own words for `error`, after the Danish ones where there is
// no better.
QString SystemWords(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// Why the bytes could not all be written, flushed or closed.
QString WriteReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file-size limit: to the user the disk is as full
      return Sentence("Der er ikke plads til filen på disken.");
    default:
      return Sentence("Filen kunne ikke skrives: %1.", SystemWords(error));
  }
}

// Why no new file could be made in `folder`.
QString FolderReason(int error, const QString& folder) {
  switch (error) {
    case EACCES:
    case EPERM:
      return Sentence("Du har ikke lov til at skrive i mappen %1.", folder);
    case EROFS:
      return Sentence("Mappen %1 ligger på et drev, der kun kan læses.", folder);
    case ENOENT:
      return Sentence("Mappen %1 findes ikke.", folder);
    case ENOTDIR:
      return Sentence("%1 er ikke en mappe.", folder);
    case ENAMETOOLONG:
      return Sentence("Filens navn er for langt.");
    default:
      return WriteReason(error);
  }
}

QString ReplaceReason(int error, const QString& target) {
  if (error == EACCES || error == EPERM)
    return Sentence("Du har ikke lov til at erstatte filen %1.", target);
  return Sentence("Filen %1 kunne ikke erstattes: ", target) + SystemWords(error) +
         QLatin1Char('.');
}

// The file the links of `path` end at, which need not exist; none for a
// chain of links that does not end.
std::optional<QString> Followed(QString path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    const QFileInfo info(path);
    if (!info.isSymLink())
      return info.absoluteFilePath();
    path = info.symLinkTarget();
  }
  return std::nullopt;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return kNewFileMode & ~mask;
}

// The replaced file's owner and group where the process may give them (root
// may; another user only a group of its own), then its permissions, which a
// change of owner may have cleared of set-user-ID and set-group-ID bits.
void KeepOwnerAndMode(int descriptor, const struct stat* replaced) {
  if (replaced != nullptr && fchown(descriptor, replaced->st_uid, replaced->st_gid) != 0 &&
      fchown(descriptor, static_cast<uid_t>(-1), replaced->st_gid) != 0) {
    // Neither may be given: the new file keeps the process's.
  }
  const mode_t mode = replaced != nullptr ? replaced->st_mode & kPermissionBits : NewFileMode();
  if (fchmod(descriptor, mode) != 0) {
    // The process owns the file it made, so only a file system without
    // permissions refuses, and there they do not matter.
  }
}

// The new file until it has taken the target's name: closed and removed
// when the writing stops short of that.
class NewFile {
 public:
  NewFile(int descriptor, QByteArray name) : descriptor_(descriptor), name_(std::move(name)) {}
  ~NewFile() {
    if (descriptor_ >= 0)
      close(descriptor_);
    if (!name_.isEmpty())
      unlink(name_.constData());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int Descriptor() const { return descriptor_; }
  const QByteArray& Name() const { return name_; }
  // Closes the descriptor; false, errno set, when what was written did not
  // reach the disk.
  bool Close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return close(descriptor) == 0;
  }
  void Renamed() { name_.clear(); }

 private:
  int descriptor_;
  QByteArray name_;
};

// False, errno set, when not every byte could be written.
bool WriteAll(int descriptor, const QByteArray& bytes) {
  const char* next = bytes.constData();
  std::size_t left = static_cast<std::size_t>(bytes.size());
  while (left > 0) {
    const ssize_t written = write(descriptor, next, left);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      if (written == 0)
        errno = ENOSPC;
      return false;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes) {
  const std::optional<QString> followed = Followed(path);
  if (!followed)
    return Sentence("Linket %1 fører i ring.", path);
  const QString target = *followed;
  const QString folder = QFileInfo(target).absolutePath();
  const QByteArray native = QFile::encodeName(target);
  struct stat replaced {};
  const bool exists = stat(native.constData(), &replaced) == 0;
  const QString untouched =
      exists ? QLatin1Char('\n') + Sentence("Den eksisterende fil er ikke ændret.") : QString();
  if (exists) {
    if (S_ISDIR(replaced.st_mode))
      return Sentence("%1 er en mappe.", target);
    // A device or a pipe would become a regular file by the rename.
    if (!S_ISREG(replaced.st_mode))
      return Sentence("%1 er ikke en almindelig fil.", target);
    // Renaming over a write-protected file would replace it without asking;
    // root passes access(), so a file no one may write is refused as well.
    const bool may_write = access(native.constData(), W_OK) == 0;
    if (!may_write && errno == EROFS)
      return FolderReason(EROFS, folder) + untouched;
    if (!may_write || (replaced.st_mode & kWriteBits) == 0)
      return Sentence("Filen %1 er skrivebeskyttet.", target) + untouched;
  }
  // Hidden, in the target's folder, so that the rename stays on one file
  // system.
  QByteArray name =
      QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(target).fileName()) +
      ".partial-XXXXXX";
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0)
    return FolderReason(errno, folder) + untouched;
  NewFile file(descriptor, name);
  KeepOwnerAndMode(file.Descriptor(), exists ? &replaced : nullptr);
  if (!WriteAll(file.Descriptor(), bytes) || fsync(file.Descriptor()) != 0 || !file.Close())
    return WriteReason(errno) + untouched;
  if (std::rename(file.Name().constData(), native.constData()) != 0)
    return ReplaceReason(errno, target) + untouched;
  file.Renamed();
  return std::nullopt;
}

}  // namespace skerrit
