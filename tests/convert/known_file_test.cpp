// The --known file is an input like the others: read once whatever it is (a
// file, a pipe, a FIFO, standard input, a process substitution), GPX or CSV;
// never overwritten by the output; bounded as it is read, so a file that
// never ends stops the run with one line instead of taking all memory; and
// one without a single mark stops the run instead of correcting nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_test.h"

namespace skerrit::cli::test {
namespace {

const std::string kKnownCsv = DataFile("known_marks.csv").string();
const std::string kToCorrect = DataFile("to_correct.csv").string();
// What every source of known_marks.csv's ten marks says of them.
const std::string kTenUsed = ": 7B: 10 known marks used, 0 left out; ";

// `command` run by bash, for what /bin/sh lacks (process substitution).
RunResult RunBash(const std::string& command) {
  return RunProgram("/bin/bash", {"-c", command});
}

std::string Quoted(const std::filesystem::path& path) {
  std::string quoted(1, '\'');
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

// The converter, quoted for a shell.
std::string Convert() {
  return Quoted(SKERRIT_CONVERT);
}

TEST(KnownFile, IsReadOnceFromAPipeAFifoOrStandardInput) {
  ScratchDirectory scratch;
  const auto gpx = scratch.Path() / "known.gpx";
  ASSERT_EQ(RunConvert({kKnownCsv, "--format", "gpx", "-o", gpx.string()}).status, 0);
  const auto fifo = scratch.Path() / "fifo";
  for (const std::string& known : {kKnownCsv, gpx.string()}) {
    const std::string in = Quoted(known);
    const std::string input = std::string(" ").append(Quoted(kToCorrect)).append(" > /dev/null");
    struct Case {
      std::string command, name;
    };
    const std::vector<Case> cases = {
        {"cat " + in + " | " + Convert() + " --known /dev/stdin" + input, "/dev/stdin"},
        {"cat " + in + " | " + Convert() + " --known -" + input, "standard input"},
        {Convert() + " --known <(cat " + in + ")" + input, "/dev/fd/"},
        {"rm -f " + Quoted(fifo) + "; mkfifo " + Quoted(fifo) + "; cat " + in + " > " +
             Quoted(fifo) + " & " + Convert() + " --known " + Quoted(fifo) + input,
         fifo.string()},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.command);
      const RunResult run = RunBash(c.command);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(run.err.starts_with("skerrit-convert: " + c.name)) << run.err;
      EXPECT_NE(run.err.find(kTenUsed), std::string::npos) << run.err;
    }
  }
  // Standard input read to its end as the known marks leaves no input.
  const RunResult both = RunConvert({"-", "--known", "-"}, std::nullopt, ReadFile(kKnownCsv));
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.err,
            "skerrit-convert: --known: standard input cannot be both the known marks and the "
            "input: give one of them as a file (see --help)\n");
}

// Known by the file itself, not its name: another path, a hard link, a
// symbolic link, standard output appending to it.
TEST(KnownFile, AnOutputOverItIsRefused) {
  ScratchDirectory scratch;
  const auto known = scratch.Path() / "known.csv";
  const std::string text = ReadFile(kKnownCsv);
  WriteFile(known, text);
  std::filesystem::create_directory(scratch.Path() / "sub");
  std::filesystem::create_hard_link(known, scratch.Path() / "hard.csv");
  std::filesystem::create_symlink(known, scratch.Path() / "soft.csv");
  const std::vector<std::string> entries = scratch.Entries();
  const std::string refused = ": is the --known file: write the output to another file\n";
  for (const std::string& output :
       {known.string(), (scratch.Path() / "sub" / ".." / "known.csv").string(),
        (scratch.Path() / "hard.csv").string(), (scratch.Path() / "soft.csv").string()}) {
    SCOPED_TRACE(output);
    const RunResult run = RunConvert({kToCorrect, "--known", known.string(), "-o", output});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.ends_with("skerrit-convert: " + output + refused)) << run.err;
    EXPECT_EQ(ReadFile(known), text);
    EXPECT_EQ(scratch.Entries(), entries);
  }
  const RunResult appended = RunShell(Convert() + " --known " + Quoted(known) + " " +
                                      Quoted(kToCorrect) + " >> " + Quoted(known));
  EXPECT_EQ(appended.status, 2);
  EXPECT_TRUE(appended.err.ends_with("skerrit-convert: standard output" + refused)) << appended.err;
  EXPECT_EQ(ReadFile(known), text);
  // Read from standard input, the file is known all the same.
  const RunResult redirected =
      RunConvert({kToCorrect, "--known", "-", "-o", known.string()}, known);
  EXPECT_EQ(redirected.status, 2);
  EXPECT_TRUE(redirected.err.ends_with("skerrit-convert: " + known.string() + refused))
      << redirected.err;
  EXPECT_EQ(ReadFile(known), text);
}

TEST(KnownFile, WithoutASingleMarkStopsTheRun) {
  ScratchDirectory scratch;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"header.csv", "chain,red,green,lat,lon\n"},
      {"header_crlf.csv", "\xEF\xBB\xBFkæde;rød;grøn;lat;lon\r\n\r\n"},
      {"empty.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"/>\n"},
      {"route.gpx", "<gpx><rte><rtept lat=\"55.5\" lon=\"10.9\"/></rte></gpx>\n"},
  };
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    const auto path = scratch.Path() / name;
    WriteFile(path, text);
    const RunResult run = RunConvert({kToCorrect, "--known", path.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "skerrit-convert: " + path.string() + ": no known marks\n");
    EXPECT_EQ(run.out, "");
  }
  const RunResult piped =
      RunConvert({kToCorrect, "--known", "-"}, std::nullopt, "chain,red,green,lat,lon\n");
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(piped.err, "skerrit-convert: standard input: no known marks\n");
}

// Streams that a reader holding the whole file, or any field or tag of it,
// would hold until memory ran out: each stops at its bound with one line,
// within a memory limit that such a reader runs into long before.
TEST(KnownFile, AStreamWithoutEndStopsAtItsBoundInOneLine) {
  ScratchDirectory scratch;
  const auto header = scratch.Path() / "wide_header.csv";
  const auto row = scratch.Path() / "wide_row.csv";
  // A row of 16,384 one-byte fields costs each field's record.
  std::string names = "chain";
  std::string fields = "7B";
  for (int i = 1; i < 16384; ++i) {
    names += ",c" + std::to_string(i);
    fields += ",a";
  }
  WriteFile(header, names + "\n");
  WriteFile(row, fields + "\n");
  const std::string letters = "head -c 2G /dev/zero | tr '\\0' a";
  struct Case {
    std::string stream, known, message;
    bool large = false;  // reaches its bound's 512 MiB first
  };
  const std::vector<Case> cases = {
      {"printf '<gpx>'; head -c 2G /dev/zero", "/dev/stdin",
       "/dev/stdin: line 1: not well-formed XML (invalid token)"},
      {"printf '<gpx><!--'; " + letters, "-",
       "standard input: line 1: an XML tag or comment longer than 1 MiB"},
      {"printf '<gpx>\\n<wpt lat=\"55\" lon=\"'; " + letters, "-",
       "standard input: line 2: an XML tag or comment longer than 1 MiB"},
      {"printf '<gpx>\\n<wpt lat=\"55\" lon=\"10\"><desc>'; " + letters, "/dev/stdin",
       "/dev/stdin: line 2: a field longer than 1 MiB"},
      {"cat " + Quoted(header) + "; yes \"$(cat " + Quoted(row) + ")\" | head -n 2000", "-",
       "standard input: the marks take more than 512 MiB", true},
  };
  // The sanitizers reserve more address space than any limit leaves, and
  // take many times the memory and the time to reach 512 MiB.
  const std::string limit = SKERRIT_UNDER_SANITIZERS ? "" : "ulimit -v 1500000; ";
  for (const Case& c : cases) {
    if (c.large && SKERRIT_UNDER_SANITIZERS)
      continue;
    SCOPED_TRACE(c.stream);
    const RunResult run = RunBash(limit + "(" + c.stream + ") | " + Convert() + " --known " +
                                  c.known + " " + Quoted(kToCorrect));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "skerrit-convert: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace skerrit::cli::test
