// The output: standard output, or a file that is written unnamed in its
// target's directory and given its name only once it is complete, so that a
// failed or killed run never leaves a half-written file and an existing file
// is replaced only by a whole one. Where the file system has no unnamed
// files (O_TMPFILE), it is written under a hidden temporary name instead,
// removed on failure and on SIGINT, SIGTERM and SIGHUP. A target that is not
// a regular file (a device such as /dev/null, a FIFO) is written to directly,
// and so is a path that names one of the process's own descriptors
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N): through that
// descriptor, so that a file the shell opened for appending keeps what it
// held. A replaced file keeps its owner, group and mode where the process may
// give them.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

#include "files/result.h"

namespace skerrit::files {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // abandons an output that was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // `path` empty or "-" means standard output. Symbolic links are followed:
  // the file they point to is replaced, or created when it does not exist.
  // Fails when the output cannot be opened or the temporary file cannot be
  // made (a folder the user may not write: the new file is made beside the
  // old one), or when the target is a write-protected file (refused even for
  // root, who could write it).
  Result<void> Open(const std::string& path);
  std::FILE* Stream() const { return stream_; }

  // Whether the output, once open, lands in the file with this device and
  // inode: the file to be replaced, or the file written to directly.
  bool Overwrites(dev_t device, ino_t inode) const;

  // Flushes and closes the output and puts it in place. Fails when anything
  // of it fails; the temporary file is then removed and an existing target is
  // left as it was.
  Result<void> Commit();
  // Closes and removes the temporary file; the target is left as it was.
  void Abandon();

 private:
  Result<void> OpenDescriptor(int descriptor);
  Result<bool> OpenUnnamed();
  Result<void> OpenNamed();
  Result<void> Replace();

  std::FILE* stream_ = nullptr;
  bool direct_ = false;    // a device or pipe, written to without a temporary
  bool unnamed_ = false;   // an O_TMPFILE file, linked into place at the end
  std::string target_;     // the file to replace; empty when written directly
  std::string temporary_;  // the temporary file's name, while it has one
};

}  // namespace skerrit::files
