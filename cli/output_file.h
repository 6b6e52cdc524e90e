// The output: standard output, or a file that is written under a temporary
// name in its own directory and renamed into place only once it is complete,
// so that a failed run never leaves a half-written file and an existing file
// is replaced only by a whole one. A target that is not a regular file (a
// device such as /dev/null, a FIFO) is written to directly.
#pragma once

#include <cstdio>
#include <string>

namespace skerrit::cli {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // abandons an output that was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // `path` empty or "-" means standard output. A symbolic link is followed:
  // the file it points to is replaced. False, with the reason in `error`,
  // when the output cannot be opened or the temporary file cannot be made.
  bool Open(const std::string& path, std::string& error);
  std::FILE* Stream() const { return stream_; }

  // Flushes and closes the output and renames it into place. False, with the
  // reason in `error`, when anything of it fails; the temporary file is then
  // removed and an existing target is left as it was.
  bool Commit(std::string& error);
  // Closes and removes the temporary file; the target is left as it was.
  void Abandon();

 private:
  std::FILE* stream_ = nullptr;
  bool direct_ = false;  // a device or pipe, written to without a temporary
  std::string target_;   // the file to replace; empty when written directly
  std::string temporary_;
};

}  // namespace skerrit::cli
