// A file written whole: what it refuses, said in Danish with nothing left
// behind, and what a replaced file keeps (the links to it, its permissions).
#include "ui/widgets/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/ui/gui_test_support.h"

namespace skerrit {
namespace {

// Hidden and system entries are listed too, so a leftover dot file, a FIFO or a link that leads
// nowhere shows up; sorting by name lets two listings be compared with ==.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A file that cannot be opened reads as empty, which matches neither kOld nor kNew, so the
// comparison fails.
QByteArray ContentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT needs a void function and leaves only this helper: the calling test runs on after a
// failure here.
void WriteContent(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// stat follows links, so this is the mode of the file a link names. The mask drops the file type:
// 0100640 becomes 0640.
mode_t ModeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
  return info.st_mode & 07777;
}

const QByteArray kOld = "what was there\n";
const QByteArray kNew = "%PDF-1.4 the new file\n";

TEST(WholeFile, RefusesWhatItCannotReplaceWholeAndLeavesNothingBehind) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path();
  ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("mappe.pdf"))));
  ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("rør.pdf"))).constData(), 0644),
            0);
  const QString locked = dir.filePath(QStringLiteral("låst.pdf"));
  WriteContent(locked, kOld);
  // Locked only after its content is written, since 0444 would keep an ordinary user's
  // WriteContent from opening it.
  ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0444), 0);
  // A symbolic link may name what does not exist yet, so the first half of the ring can be made
  // before the second.
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("ring-b.pdf")),
                          dir.filePath(QStringLiteral("ring-a.pdf"))));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("ring-a.pdf")),
                          dir.filePath(QStringLiteral("ring-b.pdf"))));
  // Taken once every fixture is in place, so that any difference at the end comes from the refused
  // writes.
  const QStringList before = FilesIn(root);
  const struct {
    QString name;
    QString reason;
  } cases[] = {
      {QStringLiteral("mappe.pdf"), QStringLiteral("%1/mappe.pdf er en mappe.").arg(root)},
      {QString::fromUtf8("rør.pdf"),
       QString::fromUtf8("%1/rør.pdf er ikke en almindelig fil.").arg(root)},
      // Refused even for root, who could write it.
      {QString::fromUtf8("låst.pdf"), QString::fromUtf8("Filen %1/låst.pdf er skrivebeskyttet.\n"
                                                        "Den eksisterende fil er ikke ændret.")
                                          .arg(root)},
      {QStringLiteral("ingen/kort.pdf"),
       QString::fromUtf8("Mappen %1/ingen findes ikke.").arg(root)},
      {QStringLiteral("ring-a.pdf"),
       QString::fromUtf8("Linket %1/ring-a.pdf fører i ring.").arg(root)},
  };
  for (const auto& c : cases) {
    const QString path = root + QLatin1Char('/') + c.name;
    EXPECT_EQ(WriteWholeFile(path, kNew), c.reason);
  }
  // The listing compares names only; the locked file's bytes need a check of their own.
  EXPECT_EQ(ContentOf(locked), kOld);
  EXPECT_EQ(FilesIn(root), before);
}

TEST(WholeFile, AReplacedFileKeepsItsLinksAndPermissions) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Through a link the file it names is replaced, and the link stays.
  const QString file = dir.filePath(QString::fromUtf8("søkort æøå.pdf"));
  const QString link = dir.filePath(QStringLiteral("link.pdf"));
  WriteContent(file, kOld);
  // 0640 is not the 0644 a new file gets under umask 022, so a mode that was not carried over
  // would show.
  ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0640), 0);
  ASSERT_TRUE(QFile::link(file, link));
  EXPECT_EQ(WriteWholeFile(link, kNew), std::nullopt);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ContentOf(file), kNew);
  EXPECT_EQ(ModeOf(file), 0640u);
  // A new file has the mode the umask gives.
  const mode_t mask = umask(022);
  const QString fresh = dir.filePath(QStringLiteral("ny.pdf"));
  EXPECT_EQ(WriteWholeFile(fresh, kNew), std::nullopt);
  // The umask belongs to the whole process, so it is put back before the checks. Under 022 a file
  // asked for as 0666 gets 0644.
  umask(mask);
  EXPECT_EQ(ContentOf(fresh), kNew);
  EXPECT_EQ(ModeOf(fresh), 0644u);
  EXPECT_EQ(FilesIn(dir.path()), QStringList({QStringLiteral("link.pdf"), QStringLiteral("ny.pdf"),
                                              QString::fromUtf8("søkort æøå.pdf")}));
}

}  // namespace
}  // namespace skerrit
