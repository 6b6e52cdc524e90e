// Exit statuses, usage and input errors, and the output file that is
// replaced only by a complete run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_test.h"

namespace skerrit::cli::test {
namespace {

TEST(ExitStatus, ZeroWhenAllConvertOneWhenSomeFail) {
  EXPECT_EQ(RunConvert({DataFile("danish_semicolon.csv").string()}).status, 0);
  EXPECT_EQ(RunConvert({DataFile("refused.csv").string()}).status, 1);
  EXPECT_EQ(RunConvert({"--format", "gpx", DataFile("refused.csv").string()}).status, 1);
}

struct InputErrorCase {
  std::vector<std::string> arguments;
  std::string stdinText;
  std::string message;  // the whole line on standard error
};

TEST(ExitStatus, TwoWithOneLineForUsageAndInputErrors) {
  const std::string missing = DataFile("no_such_file.csv").string();
  const std::string noChain = DataFile("no_chain.csv").string();
  const std::string broken = DataFile("broken_quote.csv").string();
  const std::vector<InputErrorCase> cases = {
      {{missing}, "", "skerrit-convert: " + missing + ": cannot open: No such file or directory"},
      {{noChain},
       "",
       "skerrit-convert: " + noChain + ": the header has no chain column (chain or kæde)"},
      {{broken}, "", "skerrit-convert: " + broken + ": line 3: a quoted field is not closed"},
      {{DataFile("").string()},
       "",
       "skerrit-convert: " + DataFile("").string() + ": is a directory"},
      {{"-"}, "", "skerrit-convert: standard input: the file is empty: a header line is needed"},
      {{"-"}, "\n\n", "skerrit-convert: standard input: no header line"},
      {{"-"},
       "chain,lat,chain\n",
       "skerrit-convert: standard input: the header names the column chain twice (\"chain\" and "
       "\"chain\")"},
      {{"-"},
       "name,ch\"ain\n",
       "skerrit-convert: standard input: line 1: a double quote that does not belong there"},
      {{}, "", "skerrit-convert: input is required (see --help)"},
      {{"--format", "kml", "-"},
       "chain\n",
       "skerrit-convert: --format: kml is neither csv nor gpx (see --help)"},
      {{"--lane-error", "0", "-"},
       "chain\n",
       "skerrit-convert: --lane-error: 0 is not a number from 0.001 to 1 (see --help)"},
      {{"--lane-error", "-1", "-"},
       "chain\n",
       "skerrit-convert: --lane-error: -1 is not a number from 0.001 to 1 (see --help)"},
      {{"--lane-error", "1.5", "-"},
       "chain\n",
       "skerrit-convert: --lane-error: 1.5 is not a number from 0.001 to 1 (see --help)"},
      {{"--lane-error", "abc", "-"},
       "chain\n",
       "skerrit-convert: --lane-error: abc is not a number from 0.001 to 1 (see --help)"},
      // A decimal comma is not read: the option does not follow the locale.
      {{"--lane-error", "0,1", "-"},
       "chain\n",
       "skerrit-convert: --lane-error: 0,1 is not a number from 0.001 to 1 (see --help)"},
      // So small that its square is lost to rounding, and the ellipse's direction with it.
      {{"--lane-error", "5e-324", "-"},
       "chain\n",
       "skerrit-convert: --lane-error: 5e-324 is not a number from 0.001 to 1 (see --help)"},
      {{"--lane-error", "0.0009", "-"},
       "chain\n",
       "skerrit-convert: --lane-error: 0.0009 is not a number from 0.001 to 1 (see --help)"},
      {{"--colour", "-"},
       "chain\n",
       "skerrit-convert: The following argument was not expected: --colour (see --help)"},
      // A line of nothing but delimiters is not held whole.
      {{"-"},
       "chain\n" + std::string(16384, ',') + "\n",
       "skerrit-convert: standard input: line 2: a row of more than 16384 fields"},
  };
  for (const InputErrorCase& c : cases) {
    const RunResult run = RunConvert(c.arguments, std::nullopt, c.stdinText);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err, c.message + "\n");
  }
}

TEST(ExitStatus, HelpExplainsWithAnExample) {
  const RunResult run = RunConvert({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const std::string part :
       {"--format", "-o,--output", "--lane-error", "Exit status", "Windows-1252", "wgs84_lat",
        "error_m", "other_km", "Kan ikke finde position!", "Aflæsningerne passer ikke sammen",
        "Example:"})
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

// The release that the About box calls "Version 1.10".
TEST(ExitStatus, VersionNamesTheRelease) {
  const RunResult run = RunConvert({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "skerrit-convert 1.1.0.1\n");
}

// The example in --help is what the program does.
TEST(ExitStatus, TheHelpExampleIsTrue) {
  const std::string help = RunConvert({"--help"}).out;
  const std::string cat = "  $ cat marks.csv\n";
  const std::string convert = "  $ skerrit-convert marks.csv\n";
  const std::size_t input = help.find(cat);
  const std::size_t output = help.find(convert);
  ASSERT_NE(input, std::string::npos);
  ASSERT_NE(output, std::string::npos);
  const auto unindented = [](std::string_view text) {
    std::string lines;
    while (!text.empty() && !text.starts_with("  $")) {
      const std::size_t end = text.find('\n') + 1;
      lines += text.substr(2, end - 2);
      text.remove_prefix(end);
    }
    return lines;
  };
  ScratchDirectory scratch;
  const auto marks = scratch.Path() / "marks.csv";
  WriteFile(marks, unindented(std::string_view(help).substr(input + cat.size())));
  std::string expected = unindented(std::string_view(help).substr(output + convert.size()));
  const std::size_t summary = expected.find("skerrit-convert: marks.csv");
  ASSERT_NE(summary, std::string::npos);
  const RunResult run = RunConvert({marks.string()});
  EXPECT_EQ(run.out, expected.substr(0, summary));
  // Standard error names the file by the path it was given.
  std::string errors = expected.substr(summary);
  const std::string name = "marks.csv";
  for (std::size_t at = errors.find(name); at != std::string::npos;
       at = errors.find(name, at + marks.string().size()))
    errors.replace(at, name.size(), marks.string());
  EXPECT_EQ(run.err, errors);
  EXPECT_EQ(run.status, 1);
}

struct ClosedDescriptorCase {
  int closed;
  std::vector<std::string> arguments;  // "OUT" stands for the output file
  std::string stdinFixture;            // through a pipe; "<" before it: as a file
  int status;
  std::string err;  // when standard error is open
};

// A file the program opens must not take the number of a closed standard
// descriptor: the output would go into the spooled input, a message into the
// output file.
TEST(ExitStatus, AClosedStandardDescriptorTakesNothingElsesPlace) {
  const std::vector<ClosedDescriptorCase> cases = {
      {1,
       {"-"},
       "danish_semicolon.csv",
       2,
       "skerrit-convert: standard output: cannot write: Bad file descriptor\n"},
      {2, {"-", "-o", "OUT"}, "windows1252.csv", 0, ""},
      {2, {"--format", "gpx", "-", "-o", "OUT"}, "<refused.csv", 1, ""},
      {0, {"-"}, "", 2, "skerrit-convert: standard input: cannot read: Bad file descriptor\n"},
  };
  for (const ClosedDescriptorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.closed) + " closed, " + c.stdinFixture);
    ScratchDirectory scratch;
    const std::string out = (scratch.Path() / "out").string();
    std::vector<std::string> arguments = c.arguments;
    std::replace(arguments.begin(), arguments.end(), std::string("OUT"), out);
    const bool asFile = c.stdinFixture.starts_with("<");
    const std::string fixture = asFile ? c.stdinFixture.substr(1) : c.stdinFixture;
    const auto run = [&](int closed) {
      if (asFile)
        return RunConvert(arguments, DataFile(fixture), "", closed);
      return RunConvert(arguments, std::nullopt, fixture.empty() ? "" : ReadFile(DataFile(fixture)),
                        closed);
    };
    const RunResult closedRun = run(c.closed);
    EXPECT_EQ(closedRun.status, c.status) << closedRun.err;
    if (c.closed != 2) {
      EXPECT_EQ(closedRun.err, c.err);
    }
    if (c.status == 2)
      continue;
    // What was written is what a run with every descriptor open writes.
    const std::string written = ReadFile(out);
    EXPECT_EQ(run(-1).status, c.status);
    EXPECT_EQ(written, ReadFile(out));
  }
}

class OutputFileRun : public ::testing::Test {
 protected:
  // Whether `child` holds a file in the scratch directory open, other than
  // `input`: the output, named or not, which it opens before reading a row.
  bool Writing(pid_t child, const std::filesystem::path& input) const {
    const std::string descriptors = "/proc/" + std::to_string(child) + "/fd";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(descriptors, ignored)) {
      const std::string file = std::filesystem::read_symlink(entry.path(), ignored).string();
      if (file.starts_with(scratch_.Path().string()) && file != input.string())
        return true;
    }
    return false;
  }

  ScratchDirectory scratch_;
  std::string target_ = (scratch_.Path() / "positions.csv").string();
};

TEST_F(OutputFileRun, WritesTheFileAndNothingToStandardOutput) {
  const RunResult run = RunConvert({DataFile("danish_semicolon.csv").string(), "-o", target_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(target_), RunConvert({DataFile("danish_semicolon.csv").string()}).out);
  EXPECT_EQ(scratch_.Entries(), std::vector<std::string>{"positions.csv"});
}

TEST_F(OutputFileRun, AFailedRunLeavesTheOldFileAndNoPartialOne) {
  // An input that breaks off after good rows, and a header without chain.
  for (const std::string fixture : {"broken_quote.csv", "no_chain.csv"}) {
    SCOPED_TRACE(fixture);
    WriteFile(target_, "the old contents\n");
    for (const std::string format : {"csv", "gpx"}) {
      const RunResult run =
          RunConvert({"--format", format, DataFile(fixture).string(), "-o", target_});
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(ReadFile(target_), "the old contents\n");
      EXPECT_EQ(scratch_.Entries(), std::vector<std::string>{"positions.csv"});
    }
  }
  // Without an old file, nothing at all is left.
  std::filesystem::remove(target_);
  EXPECT_EQ(RunConvert({DataFile("broken_quote.csv").string(), "-o", target_}).status, 2);
  EXPECT_TRUE(scratch_.Entries().empty());
}

TEST_F(OutputFileRun, RowsThatFailStillReplaceTheFile) {
  WriteFile(target_, "the old contents\n");
  const RunResult run = RunConvert({DataFile("refused.csv").string(), "-o", target_});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFile(target_), RunConvert({DataFile("refused.csv").string()}).out);
}

// Converted in place, a logbook would lose its refused rows (GPX) or what was
// typed (CSV): the input itself, by any name, is no target.
TEST_F(OutputFileRun, TheInputFileItselfIsRefusedAsTheTarget) {
  const std::string logbook = ReadFile(DataFile("refused.csv"));
  WriteFile(target_, logbook);
  const std::string link = (scratch_.Path() / "link.csv").string();
  std::filesystem::create_symlink(target_, link);
  const std::string hardLink = (scratch_.Path() / "hard.csv").string();
  std::filesystem::create_hard_link(target_, hardLink);
  const std::vector<std::vector<std::string>> cases = {
      {target_, "-o", target_}, {"--format", "gpx", target_, "-o", target_},
      {target_, "-o", link},    {link, "-o", hardLink},
      {"-", "-o", target_},  // standard input is the file
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[arguments.size() - 3] + " -o " + arguments.back());
    const RunResult run = RunConvert(arguments, std::filesystem::path(target_));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "skerrit-convert: " + arguments.back() +
                           ": is the input file: write the output to another file\n");
    EXPECT_EQ(ReadFile(target_), logbook);
  }
  // Standard output into the input, as `>>` opens it.
  const RunResult appended =
      RunShell(std::string("'") + SKERRIT_CONVERT + "' '" + target_ + "' >> '" + target_ + "'");
  EXPECT_EQ(appended.status, 2);
  EXPECT_EQ(appended.err,
            "skerrit-convert: standard output: is the input file: write the output to "
            "another file\n");
  EXPECT_EQ(ReadFile(target_), logbook);
  EXPECT_EQ(scratch_.Entries(),
            (std::vector<std::string>{"hard.csv", "link.csv", "positions.csv"}));
}

TEST_F(OutputFileRun, AnInterruptedRunLeavesNoPartialFile) {
  const auto input = scratch_.Path() / "many.csv";
  std::string rows = "chain,lat,lon\n";
  for (int i = 0; i < 200000; ++i)
    rows += "7B,56:09.000,10:13.000\n";
  WriteFile(input, rows);
  WriteFile(target_, "the old contents\n");

  const pid_t child = fork();
  if (child == 0) {
    execl(SKERRIT_CONVERT, SKERRIT_CONVERT, input.c_str(), "-o", target_.c_str(), nullptr);
    _exit(127);
  }
  // Interrupt once the output is open, well before its 200,000 rows are
  // written (or once the run ended first).
  int status = 0;
  bool ended = false;
  for (int poll = 0; poll < 20000 && !ended; ++poll) {
    if (Writing(child, input))
      break;
    ended = waitpid(child, &status, WNOHANG) == child;
    usleep(100);
  }
  if (!ended) {
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFile(target_), "the old contents\n");
  }
  EXPECT_EQ(scratch_.Entries(), (std::vector<std::string>{"many.csv", "positions.csv"}));
}

// Nothing has a name until the output is complete, so a run killed at any
// moment leaves nothing behind.
TEST_F(OutputFileRun, AKilledRunLeavesNoFileBehind) {
  const auto input = scratch_.Path() / "many.csv";
  std::string rows = "chain,lat,lon\n";
  for (int i = 0; i < 200000; ++i)
    rows += "7B,56:09.000,10:13.000\n";
  WriteFile(input, rows);
  WriteFile(target_, "the old contents\n");
  const std::vector<std::string> before = scratch_.Entries();

  const pid_t child = fork();
  if (child == 0) {
    execl(SKERRIT_CONVERT, SKERRIT_CONVERT, input.c_str(), "-o", target_.c_str(), nullptr);
    _exit(127);
  }
  // Kill it once it writes the output.
  std::vector<std::string> whileWriting;
  bool killed = false;
  int status = 0;
  for (int poll = 0; poll < 20000 && !killed; ++poll) {
    if (Writing(child, input)) {
      whileWriting = scratch_.Entries();
      kill(child, SIGKILL);
      killed = true;
    } else if (waitpid(child, &status, WNOHANG) == child) {
      break;
    }
    usleep(100);
  }
  if (killed)
    waitpid(child, &status, 0);
  ASSERT_TRUE(killed) << "the run ended before it was seen writing";
  EXPECT_EQ(whileWriting, before);
  EXPECT_EQ(scratch_.Entries(), before);
  EXPECT_EQ(ReadFile(target_), "the old contents\n");
}

// A file cut short while it is converted ends in a row cut short: the run
// says so and fails, rather than converting half a row.
TEST_F(OutputFileRun, AnInputCutShortWhileReadFailsSayingSo) {
  const auto input = scratch_.Path() / "many.csv";
  std::string rows = "chain,lat,lon\n";
  for (int i = 0; i < 200000; ++i)
    rows += "7B,56:09.000,10:13.000\n";
  WriteFile(input, rows);
  WriteFile(target_, "the old contents\n");
  const ScratchDirectory capture;  // apart: Writing() looks for files in scratch_
  const std::string errPath = (capture.Path() / "err").string();
  const pid_t child = fork();
  if (child == 0) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, STDERR_FILENO);
    execl(SKERRIT_CONVERT, SKERRIT_CONVERT, "--jobs", "1", input.c_str(), "-o", target_.c_str(),
          nullptr);
    _exit(127);
  }
  // Cut once the output is open: the input has been read once through for
  // its encoding and is being read again, row by row.
  int status = 0;
  bool ended = false;
  for (int poll = 0; poll < 20000 && !ended && !Writing(child, input); ++poll) {
    ended = waitpid(child, &status, WNOHANG) == child;
    usleep(100);
  }
  ASSERT_FALSE(ended) << "the run ended before it was seen writing";
  // Half-way through a row.
  std::filesystem::resize_file(input, rows.size() / 2 + 7);
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const std::string err = ReadFile(errPath);
  EXPECT_NE(err.find(": the input ended early, after "), std::string::npos) << err;
  EXPECT_TRUE(ReadFile(target_) == "the old contents\n");
}

TEST_F(OutputFileRun, AWriteProtectedTargetIsRefused) {
  WriteFile(target_, "the old contents\n");
  ASSERT_EQ(chmod(target_.c_str(), 0444), 0);
  const RunResult run = RunConvert({DataFile("danish_semicolon.csv").string(), "-o", target_});
  EXPECT_EQ(run.status, 2);
  // Root may write any file, so the mode decides.
  EXPECT_EQ(run.err, "skerrit-convert: " + target_ + ": cannot write: " +
                         (geteuid() == 0 ? "the file is write-protected" : "Permission denied") +
                         "\n");
  EXPECT_EQ(ReadFile(target_), "the old contents\n");
  EXPECT_EQ(scratch_.Entries(), std::vector<std::string>{"positions.csv"});
}

TEST_F(OutputFileRun, AnUnwritableTargetIsAnErrorNamingIt) {
  const std::string target = (scratch_.Path() / "missing" / "out.csv").string();
  const RunResult run = RunConvert({DataFile("danish_semicolon.csv").string(), "-o", target});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "skerrit-convert: " + target + ": cannot write here: No such file or directory\n");
}

}  // namespace
}  // namespace skerrit::cli::test
