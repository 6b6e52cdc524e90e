// Several jobs write what one job writes, and an interrupted run of several
// jobs leaves the old output file as it was.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_test.h"

namespace skerrit::cli::test {
namespace {

// The rows of every_kind.csv (a fix of three readings, readings of a
// position, a fix with another crossing, a reading to check, refusals of
// each kind, quoted
// fields with delimiters, doubled quotes and line breaks, a short row and one
// with too many fields; CRLF throughout), repeated far beyond one block of
// rows; now and then a row with a long note, so that blocks also close on
// their bytes.
std::string ManyRowsOfEveryKind() {
  const std::string fixture = ReadFile(DataFile("every_kind.csv"));
  const std::size_t headerEnd = fixture.find("\r\n") + 2;
  const std::string header = fixture.substr(0, headerEnd);
  const std::string rows = fixture.substr(headerEnd);
  const std::string longNote(300 * 1024, 'x');
  std::string text = header;
  for (int copy = 0; copy < 700; ++copy) {
    text += rows;
    if (copy % 50 == 0)
      text += "Lang,7B,,,,56:09.000,10:13.000," + longNote + "\r\n";
  }
  return text;
}

TEST(Jobs, FourJobsWriteWhatOneWritesByteForByte) {
  ScratchDirectory scratch;
  const auto many = scratch.Path() / "many.csv";
  WriteFile(many, ManyRowsOfEveryKind());
  for (const auto& input : {DataFile("every_kind.csv"), many}) {
    for (const std::string format : {"csv", "gpx"}) {
      SCOPED_TRACE(input.filename().string() + " as " + format);
      const RunResult one = RunConvert({"--jobs", "1", "--format", format, input.string()});
      const RunResult four = RunConvert({"--jobs", "4", "--format", format, input.string()});
      EXPECT_EQ(one.status, 1);
      EXPECT_EQ(four.status, one.status);
      EXPECT_TRUE(four.out == one.out) << "the outputs differ";
      EXPECT_EQ(four.err, one.err);
    }
  }
  // The whole input went through: every row of every copy is there.
  const RunResult four = RunConvert({"--jobs", "4", many.string()});
  EXPECT_NE(four.err.find(": 4200 of 8414 rows failed, 700 to check"), std::string::npos)
      << four.err;
}

// Bytes not yet read from the write end of a pipe.
int Unread(int writeEnd) {
  int bytes = 0;
  return ioctl(writeEnd, FIONREAD, &bytes) == 0 ? bytes : -1;
}

TEST(Jobs, AnInterruptedRunOfSeveralJobsLeavesTheOldFile) {
  ScratchDirectory scratch;
  const std::string target = (scratch.Path() / "positions.csv").string();
  WriteFile(target, "the old contents\n");
  int pipeEnds[2] = {-1, -1};
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[0], 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execl(SKERRIT_CONVERT, SKERRIT_CONVERT, "--jobs", "4", "-", "-o", target.c_str(), nullptr);
    _exit(127);
  }
  close(pipeEnds[0]);
  // Many blocks of rows, all read and on their way through the jobs, and
  // the input not at its end: the run is in its middle.
  std::string rows = "chain,lat,lon\n";
  for (int i = 0; i < 20000; ++i)
    rows += "7B,56:09.000,10:13.000\n";
  ASSERT_EQ(write(pipeEnds[1], rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
  for (int poll = 0; poll < 10000 && Unread(pipeEnds[1]) != 0; ++poll)
    usleep(1000);
  EXPECT_EQ(Unread(pipeEnds[1]), 0);
  usleep(50 * 1000);

  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipeEnds[1]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
  EXPECT_EQ(ReadFile(target), "the old contents\n");
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"positions.csv"});
}

}  // namespace
}  // namespace skerrit::cli::test
