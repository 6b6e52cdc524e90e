// Known marks and hand corrections take out the fixed errors: the real
// program with --known and --correction, its columns, its summary lines and
// the files and values it refuses.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "cli_test.h"

namespace skerrit::cli::test {
namespace {

// known_marks.csv holds ten "7B" marks within 15 km of 55:40 N 10:50 E:
// their true positions, and the readings computed there with red 0.10 lane
// too many, green 0.05 too few and purple 0.02 too many, as a receiver
// with those fixed errors showed them. to_correct.csv holds the readings
// noted at K2 (55:39.927 N 10:48.788 E), a "10B" fix far from every known
// mark, and K2's position to have its readings computed.
const std::string kKnown = DataFile("known_marks.csv").string();
const std::string kToCorrect = DataFile("to_correct.csv").string();
const std::string kSummary = "skerrit-convert: " + kKnown +
                             ": 7B: 10 known marks used, 0 left out; leave-one-out error 0.07 "
                             "lane, 90 m before, 0.00 lane, 0 m after, by kriging\n";

TEST(KnownMarks, TakeOutTheFixedErrorsAndSaySo) {
  const RunResult before = RunConvert({kToCorrect});
  ASSERT_EQ(before.status, 0) << before.err;
  const OutputTable uncorrected(before.out, ';');
  // The theoretical lattice puts the readings noted at K2 some 90 m off.
  EXPECT_EQ(uncorrected.At(0, "lon"), "10:48.871");
  EXPECT_EQ(uncorrected.At(0, "correction_red"), "");

  const RunResult run = RunConvert({kToCorrect, "--known", kKnown});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, kSummary);
  const OutputTable table(run.out, ';');
  EXPECT_EQ(table.At(0, "lat"), "55:39.927");
  EXPECT_EQ(table.At(0, "lon"), "10:48.788");
  EXPECT_EQ(table.At(0, "correction_red"), "-0.10");
  EXPECT_EQ(table.At(0, "correction_green"), "+0.05");
  EXPECT_EQ(table.At(0, "correction_purple"), "-0.02");
  EXPECT_EQ(table.At(0, "known_marks"), "10");
  EXPECT_EQ(table.At(0, "known_km"), "0.0");  // the fix lies on K2
  EXPECT_EQ(table.At(0, "status"), "ok");

  // Another chain, with no known mark: as the lattice has it.
  EXPECT_EQ(table.At(1, "lat"), uncorrected.At(1, "lat"));
  for (const std::string column :
       {"correction_red", "correction_green", "correction_purple", "known_marks", "known_km"})
    EXPECT_EQ(table.At(1, column), "") << column;

  // At K2's position, the readings a receiver showed there: those noted.
  EXPECT_EQ(table.At(2, "red"), "1D 2.464");
  EXPECT_EQ(table.At(2, "green"), "1B 45.679");
  EXPECT_EQ(table.At(2, "purple"), "1A 51.309");
  EXPECT_EQ(table.At(2, "correction_red"), "-0.10");
  EXPECT_EQ(table.At(2, "known_km"), "0.0");
}

TEST(KnownMarks, TheirColumnsAreReplacedWhenTheOutputIsConvertedAgain) {
  ScratchDirectory scratch;
  const auto first = scratch.Path() / "first.csv";
  ASSERT_EQ(RunConvert({kToCorrect, "--known", kKnown, "-o", first.string()}).status, 0);
  const RunResult again = RunConvert({first.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  const OutputTable table(again.out, ';');
  EXPECT_EQ(table.Header().size(), OutputTable(ReadFile(first), ';').Header().size());
  EXPECT_EQ(table.At(0, "correction_red"), "");
  // Without the known marks the corrected fix's readings are the lattice's.
  EXPECT_EQ(table.At(0, "lon"), "10:48.871");
}

// One calibration, read by every thread that converts rows.
TEST(KnownMarks, FourJobsWriteWhatOneWrites) {
  ScratchDirectory scratch;
  const auto many = scratch.Path() / "many.csv";
  const std::string fixture = ReadFile(kToCorrect);
  const std::size_t headerEnd = fixture.find('\n') + 1;
  std::string text = fixture.substr(0, headerEnd);
  for (int copy = 0; copy < 1500; ++copy)
    text += fixture.substr(headerEnd);
  WriteFile(many, text);
  const RunResult one = RunConvert({"--jobs", "1", "--known", kKnown, many.string()});
  const RunResult four = RunConvert({"--jobs", "4", "--known", kKnown, many.string()});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(four.status, 0);
  EXPECT_TRUE(four.out == one.out) << "the outputs differ";
  EXPECT_EQ(OutputTable(four.out, ';').At(4499, "correction_red"), "-0.10");
}

TEST(KnownMarks, TheDecimalCommaWritesTheirNumbersWithAComma) {
  const RunResult run = RunConvert({kToCorrect, "--known", kKnown, "--decimal-comma"});
  ASSERT_EQ(run.status, 0) << run.err;
  const OutputTable table(run.out, ';');
  EXPECT_EQ(table.At(0, "correction_red"), "-0,10");
  EXPECT_EQ(table.At(2, "known_km"), "0,0");
}

TEST(HandCorrections, AreAddedWhereNoKnownMarkIsNear) {
  const RunResult run = RunConvert(
      {kToCorrect, "--correction", "10B:red=+0,12,green=-0.05", "--correction", "7b:purple=0"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "skerrit-convert: --correction: 7B: hand correction purple +0.00\n"
            "skerrit-convert: --correction: 10B: hand correction red +0.12, green -0.05\n");
  const OutputTable table(run.out, ';');
  EXPECT_EQ(table.At(1, "correction_red"), "+0.12");
  EXPECT_EQ(table.At(1, "correction_green"), "-0.05");
  EXPECT_EQ(table.At(1, "known_marks"), "");
  EXPECT_EQ(table.At(1, "known_km"), "");
  // The readings corrected, the fix moves.
  EXPECT_NE(table.At(1, "lon"), OutputTable(RunConvert({kToCorrect}).out, ';').At(1, "lon"));
  // A pattern the correction names is corrected, one it leaves out is not.
  EXPECT_EQ(table.At(0, "correction_purple"), "+0.00");
  EXPECT_EQ(table.At(0, "correction_red"), "");
  EXPECT_EQ(table.At(1, "correction_purple"), "");
}

TEST(HandCorrections, AreNamedInTheGpxDescription) {
  const RunResult run =
      RunConvert({kToCorrect, "--format", "gpx", "--correction", "10B:red=+0.12,green=-0.05"});
  ASSERT_EQ(run.status, 0) << run.err;
  pugi::xml_document gpx;
  ASSERT_TRUE(gpx.load_string(run.out.c_str()));
  const pugi::xml_node near = gpx.child("gpx").child("wpt");
  const std::string far = near.next_sibling("wpt").child_value("desc");
  EXPECT_NE(far.find("Rød/Grøn, korrigeret: rød +0.12, grøn −0.05 (fast rettelse), usikkerhed"),
            std::string::npos)
      << far;
  EXPECT_EQ(std::string(near.child_value("desc")).find("korrigeret"), std::string::npos);
}

TEST(KnownMarks, AChainWithoutAUsableMarkIsSaidOnceAndLeftUncorrected) {
  ScratchDirectory scratch;
  const auto known = scratch.Path() / "known.csv";
  WriteFile(known, "chain,red,green,lat,lon\n10B,1A 1.00,1A 40.00,58:30,11:00\n");
  const RunResult run = RunConvert({kToCorrect, "--known", known.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.starts_with("skerrit-convert: " + known.string() +
                                  ": 10B: 0 known marks used, 1 left out (line 2: "))
      << run.err;
  EXPECT_NE(run.err.find("no usable known mark: uncorrected\n"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  EXPECT_EQ(OutputTable(run.out, ';').At(1, "correction_red"), "");
}

// known_0A_left_out.csv: 25 "0A" marks, five of them noted half a lane or
// more off on red; they are left out over two rounds of the outlier test,
// and every one is named by its line, whichever round found it.
TEST(KnownMarks, EveryMarkLeftOutIsNamedByItsLine) {
  const std::string known = DataFile("known_0A_left_out.csv").string();
  const RunResult run = RunConvert({kToCorrect, "--known", known});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string summary = "skerrit-convert: " + known +
                              ": 0A: 20 known marks used, 5 left out (line 9: afviger 0.53 lane "
                              "(rød); line 25: afviger 0.57 lane (rød); line 14: afviger 0.55 "
                              "lane (rød); line 18: afviger 0.58 lane (rød); line 15: afviger "
                              "0.51 lane (rød)); leave-one-out error 0.29 lane, 629 m before, "
                              "0.05 lane, 58 m after, by kriging\n";
  EXPECT_EQ(run.err, summary);
}

// known_7B_purple_low.csv: 50 "7B" marks around 55:38 N 10:42 E whose purple
// was noted 0.15 lane low. At 55:38.146 / 10:42.746, south of the master,
// the lattice's purple is 1A 50.053: a receiver there would show 0.097 lane
// before the pattern's start, which no reading text holds. It is named, not
// written, and what is written converts back to the position.
TEST(KnownMarks, AReadingBeforeItsPatternsStartIsNamedAndTheRestReadsBack) {
  const std::string known = DataFile("known_7B_purple_low.csv").string();
  ScratchDirectory scratch;
  const auto positions = scratch.Path() / "positions.csv";
  WriteFile(positions,
            "kæde;rød;grøn;violet;nb;el\n7B;;;;55:38.146;10:42.746\n"
            "7B;;;;55:40.000;10:50.000\n");
  const auto readings = scratch.Path() / "readings.csv";
  const RunResult run = RunConvert({positions.string(), "--known", known, "-o", readings.string()});
  EXPECT_EQ(run.status, 1) << run.err;
  const OutputTable table(ReadFile(readings), ';');
  EXPECT_EQ(table.At(0, "red"), "1C 23.773");
  EXPECT_EQ(table.At(0, "purple"), "");
  EXPECT_EQ(table.At(0, "status"), "check");
  EXPECT_EQ(table.At(0, "message"), "violet 0.097 lane før mønstrets start, ikke skrevet");
  EXPECT_EQ(table.At(1, "purple"), "1A 51.535");  // as the mark there noted it
  EXPECT_EQ(table.At(1, "status"), "ok");

  // The readings written, typed as a fix from the position, give it again.
  const auto fixes = scratch.Path() / "fixes.csv";
  std::string typed = "kæde;rød;grøn;violet;nb;el\n";
  for (std::size_t row = 0; row < 2; ++row) {
    for (const std::string column : {"chain", "red", "green", "purple", "lat"})
      typed += table.At(row, column) + ";";
    typed += table.At(row, "lon") + "\n";
  }
  WriteFile(fixes, typed);
  const RunResult back = RunConvert({fixes.string(), "--known", known});
  ASSERT_EQ(back.status, 0) << back.err;
  const OutputTable fixed(back.out, ';');
  for (std::size_t row = 0; row < 2; ++row) {
    EXPECT_EQ(fixed.At(row, "lat"), table.At(row, "lat")) << row;
    EXPECT_EQ(fixed.At(row, "lon"), table.At(row, "lon")) << row;
    EXPECT_EQ(fixed.At(row, "status"), "ok") << row;
  }
  // The output itself converts again to itself: still the position, its
  // unwritten reading named.
  const RunResult again = RunConvert({readings.string(), "--known", known});
  EXPECT_EQ(again.status, 1) << again.err;
  EXPECT_EQ(again.out, ReadFile(readings));
}

TEST(KnownMarks, ARefusedFileOrValueStopsTheRunWithStatus2) {
  ScratchDirectory scratch;
  const auto known = scratch.Path() / "known.csv";
  WriteFile(known,
            "chain,red,green,lat,lon\n7B,1D 2.464,1B 45.679,55:39.927,10:48.788\n"
            "7B,1D 2.464,1B 45.679,55:39.927,30:00\n");
  const auto output = scratch.Path() / "out.csv";
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--known", known.string()},
       known.string() + ":3: lon: Position skal være imellem 1:00.00 og 20:00.00"},
      {{"--known", (scratch.Path() / "none.csv").string()},
       (scratch.Path() / "none.csv").string() + ": cannot open: No such file or directory"},
      {{"--known", kToCorrect},
       kToCorrect + ":2: lat: Position skal være imellem 40:00.00 og "
                    "70:00.00"},
      {{"--correction", "7B"},
       "--correction: 7B: no colon after the chain (give it as "
       "7B:red=+0.12,green=-0.05,purple=0) (see --help)"},
      {{"--correction", "10b red=0.1"},
       "--correction: 10b red=0.1: no colon after the chain (give it as "
       "7B:red=+0.12,green=-0.05,purple=0) (see --help)"},
      {{"--correction", "red=0.1"},
       "--correction: red=0.1: no chain and colon before the corrections (give it as "
       "7B:red=+0.12,green=-0.05,purple=0) (see --help)"},
      {{"--correction", "7X:red=0.1"},
       "--correction: 7X:red=0.1: the chain is none of 7B, 10B, 0A and 9B (give it as "
       "7B:red=+0.12,green=-0.05,purple=0) (see --help)"},
      {{"--correction", "7B:red=1.5"},
       "--correction: 7B:red=1.5: red's \"1.5\" is not a number of lanes from -1.00 to +1.00 "
       "(give it as 7B:red=+0.12,green=-0.05,purple=0) (see --help)"},
      {{"--correction", "7B:red=0.1,red=0.2"},
       "--correction: 7B:red=0.1,red=0.2: red is given twice (give it as "
       "7B:red=+0.12,green=-0.05,purple=0) (see --help)"},
      {{"--correction", "0A:purple=0.1"},
       "--correction: 0A:purple=0.1: 0A has no purple pattern (give it as "
       "7B:red=+0.12,green=-0.05,purple=0) (see --help)"},
      {{"--correction", "7B:rød=0.1"},
       "--correction: 7B:rød=0.1: \"rød=0.1\" is not red=, green= or purple= lanes (give it as "
       "7B:red=+0.12,green=-0.05,purple=0) (see --help)"},
      {{"--correction", "7B:red=0.1", "--correction", "7b:green=0.1"},
       "--correction: 7b:green=0.1: a second correction for 7B (see --help)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {kToCorrect, "-o", output.string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const RunResult run = RunConvert(arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err, "skerrit-convert: " + c.message + "\n");
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"known.csv"}) << c.message;
  }
}

}  // namespace
}  // namespace skerrit::cli::test
