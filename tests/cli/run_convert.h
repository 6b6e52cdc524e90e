// Runs the real skerrit-convert (or skerrit-lattice) and reads what it
// wrote, for the tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skerrit::cli::test {

struct RunResult {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the most memory the program held at once
};

// Runs the program with `arguments`. Standard input is the file `stdinFile`
// when given, else a pipe that carries `stdinText`. `closedDescriptor` (0, 1
// or 2) is closed before the program starts, as `>&-` does in a shell.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::optional<std::filesystem::path>& stdinFile = std::nullopt,
                     const std::string& stdinText = "", int closedDescriptor = -1);

// RunProgram with skerrit-convert.
RunResult RunConvert(const std::vector<std::string>& arguments,
                     const std::optional<std::filesystem::path>& stdinFile = std::nullopt,
                     const std::string& stdinText = "", int closedDescriptor = -1);

// Runs `command` with /bin/sh, for the redirections only a shell makes
// (`>>`, `3>`, pipes); its standard input is empty.
RunResult RunShell(const std::string& command);

// A fixture file under tests/cli/data.
std::filesystem::path DataFile(const std::string& name);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// The records of a CSV text (quoted fields, doubled quotes, line breaks in
// quotes; records end at LF or CRLF).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char delimiter);

// A directory of its own for one test, removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::vector<std::string> Entries() const;  // file names, sorted

 private:
  std::filesystem::path path_;
};

}  // namespace skerrit::cli::test
