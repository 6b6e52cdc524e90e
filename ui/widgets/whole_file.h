// A file written whole, for "Gem billede..." and a print into a PDF file:
// the bytes go into a new file in the target's folder, which takes the
// target's name only once every byte is on the disk, so that a full disk, a
// file-size limit or a folder that cannot be written never leaves a
// half-written file, and a file that is replaced is replaced by a whole one
// (keeping its permissions, and its owner where the process may give it).
// Why a file could not be written is said in Danish, as the windows' texts.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace skerrit {

// Writes `bytes` as the file at `path` (absolute, or relative to the working
// folder), through any symbolic links to the file they name. None when it
// was written; else why not, Danish sentences for a message ("Der er ikke
// plads til filen på disken."), the target then as it was and no new file
// left beside it. A folder, a device or a pipe at `path`, or a
// write-protected file, is refused as it is.
std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace skerrit
