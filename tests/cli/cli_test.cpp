/*
 * Runs the real programs as child processes and hands back what they wrote, with helpers for files
 * and CSV. RunConvert, RunLattice and RunShell all go through RunProgram, which sends the child's
 * output to files in a ScratchDirectory and reads them once the child has ended. Because the
 * output goes to files and not pipes, the test can write all of the input first without either
 * side waiting on a full output pipe.
 */
#include "cli_test.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <sstream>

#include "text/angle_text.h"

namespace skerrit::cli::test {

std::filesystem::path DataFile(const std::string& name) {
  return std::filesystem::path(SKERRIT_CONVERT_DATA) / name;
}

// A file that cannot be opened gives an empty text, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

ScratchDirectory::ScratchDirectory() {
  static std::atomic<int> count{0};
  // The process id keeps test programs running side by side apart, the count the directories
  // within one process.
  path_ = std::filesystem::temp_directory_path() /
          ("skerrit-convert-test-" + std::to_string(getpid()) + "-" + std::to_string(count++));
  // An earlier process with the same id may have left its directory behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The overload with an error code does not throw for a failed removal; an exception leaving a
  // destructor would end the test program.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDirectory::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so sorting makes the names comparable.
  std::sort(names.begin(), names.end());
  return names;
}

RunResult RunConvert(const std::vector<std::string>& arguments,
                     const std::optional<std::filesystem::path>& stdinFile,
                     const std::string& stdinText, int closedDescriptor) {
  return RunProgram(SKERRIT_CONVERT, arguments, stdinFile, stdinText, closedDescriptor);
}

RunResult RunLattice(const std::vector<std::string>& arguments) {
  return RunProgram(SKERRIT_LATTICE, arguments);
}

RunResult RunShell(const std::string& command) {
  return RunProgram("/bin/sh", {"-c", command});
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::optional<std::filesystem::path>& stdinFile,
                     const std::string& stdinText, int closedDescriptor) {
  ScratchDirectory capture;
  const std::string outPath = (capture.Path() / "out").string();
  const std::string errPath = (capture.Path() / "err").string();
  int pipeEnds[2] = {-1, -1};
  if (!stdinFile && pipe(pipeEnds) != 0)
    return {};

  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // Taken only when `argv` is complete, as a growing vector moves its strings. execv needs the
  // null pointer at the end.
  std::vector<char*> pointers;
  for (std::string& argument : argv)
    pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    const int in = stdinFile ? open(stdinFile->c_str(), O_RDONLY) : pipeEnds[0];
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0)
      _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // With its own copy of the write end open, the program would never see the end of its input.
    if (!stdinFile)
      close(pipeEnds[1]);
    // Closed after the redirections, which would otherwise open the descriptor again.
    if (closedDescriptor >= 0)
      close(closedDescriptor);
    execv(pointers[0], pointers.data());
    // Reached only when execv fails. _exit leaves the buffers copied from the test process
    // unflushed.
    _exit(127);
  }
  if (!stdinFile) {
    // With no reader left after the child ends, a write fails at once and does not block on a full
    // pipe.
    close(pipeEnds[0]);
    // The program reads all of its input before it writes: a fixture fits.
    // It may stop reading early, at a line it refuses: the rest is not
    // taken, and the pipe's closing kills no test.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    while (written < stdinText.size()) {
      const ssize_t n = write(pipeEnds[1], stdinText.data() + written, stdinText.size() - written);
      if (n <= 0)
        break;
      written += static_cast<std::size_t>(n);
    }
    // Must come before the wait: the program may be reading until the end of its input.
    close(pipeEnds[1]);
    std::signal(SIGPIPE, previous);
  }
  int status = 0;
  struct rusage usage {};
  // wait4 gives the usage of this child alone, not the highest among all children so far.
  wait4(child, &status, 0, &usage);
  RunResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.peakKilobytes = usage.ru_maxrss;
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

// Walks the text once, with `quoted` telling whether delimiters and line breaks are data. The text
// a;"b;""c""" gives the fields a and b;"c". It is lenient: a quote may open inside a field, and
// one left open ends with the text. An empty line gives a record of one empty field.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char delimiter) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == delimiter) {
      record.push_back(field);
      field.clear();
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r')
        ++i;
      record.push_back(field);
      field.clear();
      records.push_back(record);
      record.clear();
    } else {
      field += c;
    }
  }
  // Takes a last record without its line break; "a;" gives a and an empty field. After a final
  // line break both are empty, and no record is added.
  if (!field.empty() || !record.empty()) {
    record.push_back(field);
    records.push_back(record);
  }
  return records;
}

// Compares minutes and not characters, so 56:09.000 and 56:09.001 agree within 0.002.
void ExpectAngleNear(const std::string& angleText, const std::string& expected, double minutes) {
  EXPECT_NEAR(ParseAngleText(angleText), ParseAngleText(expected), minutes)
      << angleText << " against " << expected;
}

}  // namespace skerrit::cli::test
