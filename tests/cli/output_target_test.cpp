// Where the output lands, as a user's shell and files put it: the process's
// own descriptors written through, a replaced file's owner kept, a folder
// that cannot be written, a device that is full, a terminal the rows go to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_test.h"

namespace skerrit::cli::test {
namespace {

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// A run of either program that writes to standard output, and what it writes
// there and to standard error without -o.
struct ProgramRun {
  std::string name;
  std::string command;  // the program and its arguments, quoted for the shell
};

std::vector<ProgramRun> BothPrograms() {
  return {
      {"skerrit-convert", Quoted(SKERRIT_CONVERT) + " " + Quoted(DataFile("refused.csv").string())},
      {"skerrit-lattice",
       Quoted(SKERRIT_LATTICE) + " --chain 7B --area 56:00,10:00,56:05,10:05 --format kml"},
  };
}

struct DescriptorCase {
  std::string redirection;  // after the command; LOG is the file that holds "KEEP"
  bool messagesInLog;       // the program's own messages land in the log too
  bool statusSeen = true;   // the shell's status is the program's, not a pipe's
};

// A path that names one of the process's own descriptors is written through
// it: a file the shell opened for appending keeps what it held, and a pipe
// is written to, not looked up as a file.
TEST(OutputTarget, TheProcesssOwnDescriptorsAreWrittenThrough) {
  const std::vector<DescriptorCase> cases = {
      {"-o /dev/stdout >> LOG", false}, {"-o /proc/self/fd/1 >> LOG", false},
      {"-o /dev/fd/3 3>> LOG", false},  {"-o LINK >> LOG", false},  // LINK points to /dev/stdout
      {"-o /dev/stderr 2>> LOG", true}, {"-o /dev/stdout | cat >> LOG", false, false},
  };
  for (const ProgramRun& program : BothPrograms()) {
    const RunResult plain = RunShell(program.command);
    ASSERT_FALSE(plain.out.empty());
    for (const DescriptorCase& c : cases) {
      SCOPED_TRACE(program.name + " " + c.redirection);
      ScratchDirectory scratch;
      const std::string log = (scratch.Path() / "log.txt").string();
      const std::string link = (scratch.Path() / "out.link").string();
      std::filesystem::create_symlink("/dev/stdout", link);
      WriteFile(log, "KEEP\n");
      std::string redirection = c.redirection;
      redirection.replace(redirection.find("LOG"), 3, Quoted(log));
      if (const std::size_t at = redirection.find("LINK"); at != std::string::npos)
        redirection.replace(at, 4, Quoted(link));
      const RunResult run = RunShell(program.command + " " + redirection);
      if (c.statusSeen) {
        EXPECT_EQ(run.status, plain.status) << run.err;
      }
      EXPECT_EQ(run.err, c.messagesInLog ? "" : plain.err);
      EXPECT_EQ(ReadFile(log), "KEEP\n" + plain.out + (c.messagesInLog ? plain.err : ""));
      EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
  }
}

TEST(OutputTarget, AReplacedFileKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root may give a file to another owner";
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNoGroup = 65534;
  for (const ProgramRun& program : BothPrograms()) {
    SCOPED_TRACE(program.name);
    ScratchDirectory scratch;
    const std::string target = (scratch.Path() / "marks.out").string();
    WriteFile(target, "old\n");
    ASSERT_EQ(chown(target.c_str(), kNobody, kNoGroup), 0);
    ASSERT_EQ(chmod(target.c_str(), 0664), 0);
    const RunResult run = RunShell(program.command + " -o " + Quoted(target));
    EXPECT_NE(run.status, 2) << run.err;
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNoGroup);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_NE(ReadFile(target), "old\n");
  }
}

// The file is replaced whole, by a new one made beside it: a folder the user
// may not write is refused with the reason, and the file is left as it was.
TEST(OutputTarget, AFolderThatCannotBeWrittenIsRefusedSayingWhy) {
  ScratchDirectory scratch;
  const std::filesystem::path folder = scratch.Path() / "shared";
  std::filesystem::create_directory(folder);
  const std::string target = (folder / "marks.csv").string();
  WriteFile(target, "old\n");
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  // Root may write any folder: the run is made as nobody.
  const std::string command = Quoted(SKERRIT_CONVERT) + " - -o " + Quoted(target) + " < " +
                              Quoted(DataFile("danish_semicolon.csv").string());
  const RunResult run = RunShell(
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " + command : command);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "skerrit-convert: " + target +
                         ": cannot write here: Permission denied (the file is replaced whole, by a "
                         "new file made beside it; write to standard output instead)\n");
  EXPECT_EQ(ReadFile(target), "old\n");
  chmod(folder.c_str(), 0755);
}

// A full device stops the run at the first write that fails, long before the
// broken line at the end of the input would.
TEST(OutputTarget, AFailedWriteStopsTheRunAtOnce) {
  ScratchDirectory scratch;
  const auto input = scratch.Path() / "many.csv";
  std::string rows = "chain;nb;el\n";
  for (int i = 0; i < 60000; ++i)
    rows += "7B;56:09.000;10:13.000\n";
  rows += "7B;56:09\"\n";
  WriteFile(input, rows);
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {"--jobs", "1"}, {"--jobs", "4"}, {"--jobs", "1", "--format", "gpx"}}) {
    SCOPED_TRACE(options.size() == 2 ? "--jobs " + options[1] : "gpx");
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {input.string(), "-o", "/dev/full"});
    const RunResult run = RunConvert(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "skerrit-convert: /dev/full: cannot write: No space left on device\n");
  }
}

struct TerminalCase {
  bool rowsToTerminal;  // standard output is the terminal standard error is
  bool progressDrawn;
};

// What a run draws on a terminal on standard error while it converts
// `input`, with standard output on the same terminal or in a file.
std::string TerminalText(const std::filesystem::path& input, bool rowsToTerminal,
                         const std::filesystem::path& outFile) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (!rowsToTerminal) {
      const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, STDOUT_FILENO);
    }
    execl(SKERRIT_CONVERT, SKERRIT_CONVERT, "--jobs", "1", input.c_str(), nullptr);
    _exit(127);
  }
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(terminal);
  waitpid(child, nullptr, 0);
  return text;
}

// The progress line is drawn only where no row is written, or it would
// stand among them.
TEST(OutputTarget, TheProgressLineStaysOffTheTerminalTheRowsGoTo) {
  ScratchDirectory scratch;
  const auto input = scratch.Path() / "fixes.csv";
  // Fixes of two readings, each sought for another crossing: slow enough to
  // be drawn for, several times a second.
  std::string rows = "navn;kæde;rød;grøn;nb;el\n";
  for (int i = 0; i < 30000; ++i)
    rows += "Vrag;7B;d 3,934;b 45,081;55:40;10:50\n";
  WriteFile(input, rows);
  for (const TerminalCase c : {TerminalCase{true, false}, TerminalCase{false, true}}) {
    SCOPED_TRACE(c.rowsToTerminal ? "rows on the terminal" : "rows in a file");
    const std::string text = TerminalText(input, c.rowsToTerminal, scratch.Path() / "out.csv");
    EXPECT_EQ(text.find("% read") != std::string::npos, c.progressDrawn);
    EXPECT_EQ(text.find("Vrag") != std::string::npos, c.rowsToTerminal);
  }
}

}  // namespace
}  // namespace skerrit::cli::test
