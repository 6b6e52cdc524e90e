// What an input costs, whatever it holds: memory bounded by the blocks in
// flight, reading that stops at the first line past a limit (of a pipe, a
// device or a file), the copy of standard input where TMPDIR says, and
// outputs that read back in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_test.h"

namespace skerrit::cli::test {
namespace {

// Rows of 16,384 empty fields, as a spreadsheet saves a sheet whose last
// column was touched once: they cost their fields' bookkeeping, not bytes.
std::string EmptyFieldRows(int rows) {
  std::string text = "chain;lat\n";
  const std::string row = std::string("7B").append(16383, ';').append("\n");
  for (int i = 0; i < rows; ++i)
    text += row;
  return text;
}

TEST(InputBounds, EmptyFieldsCountTowardTheMemoryOfABlock) {
  ScratchDirectory scratch;
  const auto wide = scratch.Path() / "wide.csv";
  WriteFile(wide, EmptyFieldRows(1100));
  const auto small = scratch.Path() / "small.csv";
  WriteFile(small, EmptyFieldRows(1));
  for (const std::string jobs : {"1", "8"}) {
    SCOPED_TRACE("--jobs " + jobs);
    const RunResult baseline = RunConvert({"--jobs", jobs, small.string()});
    const RunResult run = RunConvert({"--jobs", jobs, wide.string()});
    EXPECT_EQ(run.status, 1) << run.err;
    // Eight jobs hold 33 blocks at most; 1100 such rows in one block took
    // 880 MB more.
    constexpr long kMostMoreKilobytes = 80 * 1024;
    EXPECT_LT(run.peakKilobytes - baseline.peakKilobytes, kMostMoreKilobytes);
  }
}

struct EndlessCase {
  std::string start;  // what the input begins with
  char fill;          // then this byte, without end
  std::string error;
};

// Standard input that never stops, fed until the program closes it.
struct FedRun {
  RunResult result;
  std::size_t bytesTaken = 0;
};

FedRun FeedUntilClosed(const std::vector<std::string>& arguments, const std::string& start,
                       char fill, std::size_t mostBytes, const std::filesystem::path& tmpdir) {
  ScratchDirectory capture;
  const std::string errPath = (capture.Path() / "err").string();
  int ends[2];
  if (pipe(ends) != 0)
    return {};
  std::vector<std::string> argv = {SKERRIT_CONVERT};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv)
    pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int out = open("/dev/null", O_WRONLY);
    dup2(ends[0], STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(ends[1]);
    setenv("TMPDIR", tmpdir.c_str(), 1);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  close(ends[0]);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  FedRun run;
  const auto feed = [&](const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t n = write(ends[1], bytes.data() + at, bytes.size() - at);
      if (n <= 0)
        return false;
      at += static_cast<std::size_t>(n);
      run.bytesTaken += static_cast<std::size_t>(n);
    }
    return true;
  };
  const std::string piece(1 << 16, fill);
  if (feed(start)) {
    while (run.bytesTaken < mostBytes && feed(piece)) {
    }
  }
  close(ends[1]);
  std::signal(SIGPIPE, previous);
  int status = 0;
  waitpid(child, &status, 0);
  run.result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.result.err = ReadFile(errPath);
  return run;
}

// Nothing past the first line that breaks a limit is read: no input without
// line breaks fills the disk with its copy.
TEST(InputBounds, EndlessStandardInputStopsAtTheFirstLinePastALimit) {
  const std::vector<EndlessCase> cases = {
      {"", '\0', "line 1: the header line is longer than 1 MiB"},  // /dev/zero
      {"chain\n", ',', "line 2: a row of more than 16384 fields"},
      {"chain\n7B,", 'x', "line 2: a field longer than 1 MiB"},
      {"chain\n7B,\"", 'x', "line 2: a field longer than 1 MiB (a quote that is never closed?)"},
  };
  constexpr std::size_t kMostFed = std::size_t{256} << 20;
  constexpr std::size_t kMostRead = std::size_t{8} << 20;
  for (const EndlessCase& c : cases) {
    SCOPED_TRACE(c.error);
    ScratchDirectory tmpdir;
    const FedRun run = FeedUntilClosed({"-"}, c.start, c.fill, kMostFed, tmpdir.Path());
    EXPECT_EQ(run.result.status, 2);
    EXPECT_EQ(run.result.err, "skerrit-convert: standard input: " + c.error + "\n");
    EXPECT_LT(run.bytesTaken, kMostRead);
    EXPECT_TRUE(tmpdir.Entries().empty());
  }
}

// A file is read for its encoding before it is converted: that reading stops
// at the first line longer than any row, so a later line cannot speak first
// and a huge file is not read to its end.
TEST(InputBounds, AFileIsReadOnlyUpToTheFirstLineLongerThanAnyRow) {
  ScratchDirectory scratch;
  const auto marked = scratch.Path() / "marked.csv";
  // After the mark every line must be UTF-8, and line 4 is not; but line 2
  // is too long before that.
  WriteFile(marked, std::string("\xEF\xBB\xBF") + "chain,name\n7B," +
                        std::string(std::size_t{3} << 20, 'x') + "\n7B\n\xF8\n");
  const auto sparse = scratch.Path() / "sparse.csv";
  {
    const int file = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, off_t{20} << 30), 0);  // 20 GiB of nothing, on no disk
    close(file);
  }
  const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {marked, "line 2: a field longer than 1 MiB"},
      {sparse, "line 1: the header line is longer than 1 MiB"},
  };
  for (const auto& [file, error] : cases) {
    SCOPED_TRACE(file.filename().string());
    const RunResult run = RunConvert({file.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "skerrit-convert: " + file.string() + ": " + error + "\n");
    // Through a pipe, copied as far as that line.
    if (file == marked) {
      const RunResult piped = RunConvert({"-"}, std::nullopt, ReadFile(file));
      EXPECT_EQ(piped.err, "skerrit-convert: standard input: " + error + "\n");
    }
  }
}

TEST(InputBounds, StandardInputIsCopiedWhereTmpdirSays) {
  ScratchDirectory scratch;
  const std::string missing = (scratch.Path() / "missing").string();
  const RunResult run =
      RunShell("TMPDIR='" + missing + "' '" + SKERRIT_CONVERT + "' - < /dev/null");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "skerrit-convert: standard input: cannot make a temporary copy of the input in " +
                missing + ": No such file or directory\n");
}

struct ReadBackCase {
  std::string what;
  std::string header;  // after "chain;"
  std::string row;     // after "7B;"
  std::string error;   // of the first run; empty when its output reads back
};

// Every output of the converter converts again: the limits of what an input
// may carry leave room for the columns and texts the output adds.
TEST(InputBounds, EveryOutputReadsBackIn) {
  const auto columns = [](int count) {
    std::string names;
    for (int i = 0; i < count; ++i)
      names.append(i == 0 ? "c" : ";c").append(std::to_string(i));
    return names;
  };
  // Each of the eight known columns but the name counts 32 bytes, filled or not.
  const std::size_t mostNote = (std::size_t{1} << 20) - (std::size_t{16} << 10) - 8 * 32;
  const std::vector<ReadBackCase> cases = {
      {"as many columns as may be carried", columns(16320), "", ""},
      {"a 16384-column header", columns(16383), "",
       "the header has 16383 columns to carry through, more than 16320: the output, with its "
       "own columns, would not read back"},
      {"the longest row", "note", std::string(mostNote, 'x'), ""},
      {"a row just under 1 MiB", "note", std::string((std::size_t{1} << 20) - 100, 'x'),
       "line 2: a row of more than 1008 KiB: the output, with its own texts, would not read "
       "back"},
      // A row refused for fields past its header keeps them in the output.
      {"as many fields past the header as may be kept", "note", "x;" + columns(16319), ""},
      {"one field more", "note", "x;" + columns(16320),
       "line 2: a row of 16320 fields past its header: the output, with its own columns, would "
       "not read back"},
  };
  for (const ReadBackCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult first =
        RunConvert({"-"}, std::nullopt, "chain;" + c.header + "\n7B;" + c.row + "\n");
    if (!c.error.empty()) {
      EXPECT_EQ(first.status, 2);
      EXPECT_EQ(first.err, "skerrit-convert: standard input: " + c.error + "\n");
      continue;
    }
    EXPECT_EQ(first.status, 1) << first.err;  // the row has no position to convert
    const RunResult again = RunConvert({"-"}, std::nullopt, first.out);
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_EQ(again.out, first.out);
  }
}

}  // namespace
}  // namespace skerrit::cli::test
