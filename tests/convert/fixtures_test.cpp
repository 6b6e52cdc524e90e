// The real program on the fixture files: delimiters, header languages,
// quoting, line endings, encodings and every kind of refused row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli_test.h"
#include "text/angle_text.h"

namespace skerrit::cli::test {
namespace {

// Written order matters, because HeaderWith's result is compared with the program's header as one
// vector. A column added to the program must go in at the same place here, and also in the literal
// header that AHeaderAloneGivesAHeaderAlone spells out.
const std::vector<std::string> kLeadingColumns = {"line",
                                                  "name",
                                                  "chain",
                                                  "red",
                                                  "green",
                                                  "purple",
                                                  "pair",
                                                  "lat",
                                                  "lon",
                                                  "wgs84_lat",
                                                  "wgs84_lon",
                                                  "error_m",
                                                  "error_minor_m",
                                                  "error_azimuth",
                                                  "crossing_angle",
                                                  "residual",
                                                  "other_lat",
                                                  "other_lon",
                                                  "other_km",
                                                  "suggestion",
                                                  "correction_red",
                                                  "correction_green",
                                                  "correction_purple",
                                                  "known_marks",
                                                  "known_km"};

// Builds the full header expected for a file with the given carried columns. These stand between
// the computed columns and the closing status and message, in the order passed; an empty list
// gives the program's own columns alone.
std::vector<std::string> HeaderWith(const std::vector<std::string>& carried) {
  std::vector<std::string> header = kLeadingColumns;
  header.insert(header.end(), carried.begin(), carried.end());
  header.push_back("status");
  header.push_back("message");
  return header;
}

TEST(Fixtures, DanishHeaderAndSemicolons) {
  const RunResult run = RunConvert({DataFile("danish_semicolon.csv").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const OutputTable table(run.out, ';');
  EXPECT_EQ(table.Header(), HeaderWith({"dybde"}));
  ASSERT_EQ(table.RowCount(), 4u);

  // A fix from two loosely typed readings, starting at the chain's middle.
  EXPECT_EQ(table.At(0, "line"), "2");
  EXPECT_EQ(table.At(0, "name"), "Vrag");
  EXPECT_EQ(table.At(0, "red"), "1D 3.934");
  EXPECT_EQ(table.At(0, "green"), "1B 45.081");
  EXPECT_EQ(table.At(0, "purple"), "");
  EXPECT_EQ(table.At(0, "pair"), "Rød/Grøn");
  ExpectAngleNear(table.At(0, "lat"), "55:40.000");
  ExpectAngleNear(table.At(0, "lon"), "10:50.000");
  EXPECT_EQ(table.At(0, "dybde"), "12");
  EXPECT_EQ(table.At(0, "status"), "ok");
  EXPECT_EQ(table.At(0, "message"), "uden korrektion");

  // The readings of a position typed loosely, chain in lower case.
  EXPECT_EQ(table.At(1, "chain"), "7B");
  EXPECT_EQ(table.At(1, "lat"), "56:09.000");
  EXPECT_EQ(table.At(1, "lon"), "10:13.000");
  EXPECT_EQ(table.At(1, "red"), "1A 0.059");
  EXPECT_EQ(table.At(1, "green"), "1B 38.963");
  EXPECT_EQ(table.At(1, "purple"), "1C 72.532");
  EXPECT_EQ(table.At(1, "wgs84_lat"), "56.149400");
  EXPECT_EQ(table.At(1, "wgs84_lon"), "10.215400");

  // Three readings: the pair is chosen, the approximate position is only a start.
  EXPECT_EQ(table.At(2, "pair"), "Rød/Grøn");
  ExpectAngleNear(table.At(2, "lat"), "58:30.000");
  ExpectAngleNear(table.At(2, "lon"), "11:00.000");
  EXPECT_EQ(table.At(2, "dybde"), "4,5");

  EXPECT_EQ(table.At(3, "chain"), "0A");
  EXPECT_EQ(table.At(3, "pair"), "Rød/Grøn");
  ExpectAngleNear(table.At(3, "lat"), "56:00.000");
  ExpectAngleNear(table.At(3, "lon"), "15:40.000");
}

TEST(Fixtures, EnglishHeaderCommasAndQuotedFields) {
  const RunResult run = RunConvert({DataFile("english_comma_quoted.csv").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  const OutputTable table(run.out, ',');
  EXPECT_EQ(table.Header(), HeaderWith({"Note"}));
  ASSERT_EQ(table.RowCount(), 2u);
  EXPECT_EQ(table.At(0, "name"), "Wreck, north");
  EXPECT_EQ(table.At(0, "Note"), "said \"here\"\ntwo lines");
  ExpectAngleNear(table.At(0, "lat"), "55:40.000");
  ExpectAngleNear(table.At(0, "lon"), "10:50.000");
  // The row after a field with a line break begins on line 4.
  EXPECT_EQ(table.At(1, "line"), "4");
  EXPECT_EQ(table.At(1, "Note"), "plain");
  EXPECT_EQ(table.At(1, "pair"), "Rød/Violet");
  // Fields are quoted on the way out exactly where they must be.
  EXPECT_NE(run.out.find(",\"Wreck, north\",7B,"), std::string::npos) << run.out;
  EXPECT_NE(
      run.out.find(",\"said \"\"here\"\"\ntwo lines\",ok,uden korrektion; 21 km fra den anslåede "
                   "position\n"),
      std::string::npos)
      << run.out;
}

TEST(Fixtures, TabsCrlfAndByteOrderMarkComeBackAlike) {
  const RunResult run = RunConvert({DataFile("tab_crlf_bom.csv").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.out.starts_with("\xEF\xBB\xBFline\tname\tchain\t")) << run.out;
  const std::string body = run.out.substr(3);
  const OutputTable table(body, '\t');
  EXPECT_EQ(table.Header(), HeaderWith({}));
  ASSERT_EQ(table.RowCount(), 2u);
  EXPECT_EQ(table.At(0, "name"), "Havn");
  EXPECT_EQ(table.At(0, "red"), "1A 0.059");
  EXPECT_EQ(table.At(1, "name"), "Løb");
  EXPECT_EQ(table.At(1, "chain"), "9B");
  EXPECT_EQ(table.At(1, "message"), "uden korrektion");  // no CR left at the end of a field
  // Every line ends in CRLF, none in a bare LF.
  std::size_t lineEnds = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\n') {
      ++lineEnds;
      EXPECT_TRUE(i > 0 && body[i - 1] == '\r') << "bare LF at " << i;
    }
  }
  EXPECT_EQ(lineEnds, 3u);
}

TEST(Fixtures, Windows1252IsReadWithOneLineSayingSo) {
  const std::string path = DataFile("windows1252.csv").string();
  // Both ways in must give the same table and the same note; only the name of the input in the
  // note differs.
  for (const bool throughPipe : {false, true}) {
    SCOPED_TRACE(throughPipe ? "through a pipe" : "as a file");
    const RunResult run =
        throughPipe ? RunConvert({"-"}, std::nullopt, ReadFile(path)) : RunConvert({path});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string name = throughPipe ? "standard input" : path;
    // Comparing the whole of standard error also proves that the note comes once, although both
    // rows below hold letters outside ASCII.
    EXPECT_EQ(run.err, "skerrit-convert: " + name +
                           ": line 1: not valid UTF-8, read as Windows-1252 (as is any later line "
                           "like it)\n");
    // The output is UTF-8, marked so for the spreadsheet that wrote Windows-1252.
    ASSERT_TRUE(run.out.starts_with("\xEF\xBB\xBF"));
    const OutputTable table(run.out.substr(3), ';');
    ASSERT_EQ(table.RowCount(), 2u);
    EXPECT_EQ(table.At(0, "name"), "Skær");
    EXPECT_EQ(table.At(0, "red"), "1A 0.059");
    // The dash tells Windows-1252 from Latin-1: it is byte 0x96 in the first, where Latin-1 has a
    // control character. The Danish letters alone would read alike in both.
    EXPECT_EQ(table.At(1, "name"), "Grøn bøje – nord");
  }
}

// A file and a pipe take different ways to look ahead at all the lines.
RunResult RunOn(const std::string& text, bool throughPipe, const ScratchDirectory& scratch) {
  // The scratch directory goes unused on this branch. It belongs to the caller, who needs its path
  // afterwards to build the file name expected in the message.
  if (throughPipe)
    return RunConvert({"-"}, std::nullopt, text);
  const auto path = scratch.Path() / "marks.csv";
  WriteFile(path, text);
  return RunConvert({path.string()});
}

TEST(Fixtures, OneWindows1252ByteCostsOnlyItsOwnLine) {
  for (const bool throughPipe : {false, true}) {
    SCOPED_TRACE(throughPipe ? "through a pipe" : "as a file");
    ScratchDirectory scratch;
    const RunResult run =
        RunOn("navn;kæde;nb;el\nHavn;7B;56:9;10:13\nSk\xF8r;7B;56:9;10:13\nBøje;7B;56:9;10:13\n",
              throughPipe, scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string name =
        throughPipe ? "standard input" : (scratch.Path() / "marks.csv").string();
    EXPECT_EQ(run.err, "skerrit-convert: " + name +
                           ": line 3: not valid UTF-8, read as Windows-1252 (as is any later line "
                           "like it)\n");
    // Marked for the spreadsheet that wrote the Windows-1252 line.
    ASSERT_TRUE(run.out.starts_with("\xEF\xBB\xBF"));
    const OutputTable table(run.out.substr(3), ';');
    ASSERT_EQ(table.RowCount(), 3u);
    EXPECT_EQ(table.At(0, "name"), "Havn");
    EXPECT_EQ(table.At(1, "name"), "Skør");
    // Shows that the fallback is for one line at a time: read as Windows-1252, the two bytes of
    // this ø would come out as "Ã¸".
    EXPECT_EQ(table.At(2, "name"), "Bøje");
    EXPECT_EQ(table.At(2, "red"), "1A 0.059");
  }
}

TEST(Fixtures, AfterAByteOrderMarkEveryLineMustBeUtf8) {
  for (const bool throughPipe : {false, true}) {
    SCOPED_TRACE(throughPipe ? "through a pipe" : "as a file");
    ScratchDirectory scratch;
    // Mind the order of columns if this text changes: "chain" directly after \xBF would lose its c
    // to the hex escape, while the n of "name" ends it.
    const RunResult run =
        RunOn("\xEF\xBB\xBFname,chain,lat,lon\nHavn,7B,56:9,10:13\nSk\xF8r,7B,56:9,10:13\n",
              throughPipe, scratch);
    // Status 2 means the input as a whole was refused, unlike status 1, where the rows are written
    // and some of them are marked as errors.
    EXPECT_EQ(run.status, 2);
    const std::string name =
        throughPipe ? "standard input" : (scratch.Path() / "marks.csv").string();
    EXPECT_EQ(run.err, "skerrit-convert: " + name +
                           ": line 3: not valid UTF-8, though the file begins with a UTF-8 "
                           "byte-order mark\n");
    EXPECT_EQ(run.out, "");  // found before anything is written
  }
}

// Lines to put before a fixture, and how far they push its line numbers. The delimiter is the
// fixture's own and is used to read both outputs.
struct LeadingLinesCase {
  std::string leading;
  std::string fixture;
  char delimiter;
  long lines;  // that the leading ones add
};

TEST(Fixtures, EmptyLinesBeforeTheHeaderChangeOnlyTheLineNumbers) {
  const std::vector<LeadingLinesCase> cases = {
      {"\n", "danish_semicolon.csv", ';', 1},
      {"\r\n", "english_comma_quoted.csv", ',', 1},
      {"\r\n\r\r\n", "danish_semicolon.csv", ';', 3},
  };
  for (const LeadingLinesCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    const RunResult plain = RunConvert({DataFile(c.fixture).string()});
    // The joined text goes in through a pipe, so no copy of the fixture is needed; the plain run
    // reads the file itself.
    const RunResult run =
        RunConvert({"-"}, std::nullopt, c.leading + ReadFile(DataFile(c.fixture)));
    EXPECT_EQ(run.status, plain.status) << run.err;
    EXPECT_EQ(run.out.find('\r'), std::string::npos);  // the header's LF, not the CRLF before it
    const OutputTable before(plain.out, c.delimiter);
    const OutputTable after(run.out, c.delimiter);
    EXPECT_EQ(after.Header(), before.Header());
    // Must stop the test on a difference, because the loop uses the same row index in both tables.
    ASSERT_EQ(after.RowCount(), before.RowCount());
    for (std::size_t row = 0; row < before.RowCount(); ++row) {
      // The expected number is worked out from the plain run, so the test needs no line numbers of
      // its own for the fixtures. std::stol throws if the column holds no number.
      EXPECT_EQ(after.At(row, "line"), std::to_string(std::stol(before.At(row, "line")) + c.lines));
      for (const std::string column : {"name", "lat", "lon", "status", "message"})
        EXPECT_EQ(after.At(row, column), before.At(row, column)) << column;
    }
  }
}

TEST(Fixtures, NoNameColumnAndANulInAField) {
  // Under the sanitizers: an absent column is an empty view with no data.
  using namespace std::string_literals;
  // The s suffix keeps the literal's full length. As a plain C string it would end at the NUL, and
  // the program would be given a row cut off after the a.
  const RunResult run =
      RunConvert({"-"}, std::nullopt, "chain,lat,lon,note\n7B,56:00,11:00,a\0b\n"s);
  EXPECT_EQ(run.status, 0) << run.err;
  const OutputTable table(run.out, ',');
  ASSERT_EQ(table.RowCount(), 1u);
  EXPECT_EQ(table.At(0, "name"), "");
  EXPECT_EQ(table.At(0, "status"), "ok");
  // Quoted, for readers that would stop at the NUL.
  EXPECT_NE(run.out.find(",\"a\0b\",ok,"s), std::string::npos) << run.out;
}

// Three ways in, one output: the file named as an argument, the same file redirected to standard
// input, and its text sent through a pipe. The whole outputs are compared, so quoting and line
// numbers must agree too.
TEST(Fixtures, StandardInputGivesWhatTheFileGives) {
  const auto path = DataFile("english_comma_quoted.csv");
  const RunResult fromFile = RunConvert({path.string()});
  const RunResult fromRedirect = RunConvert({"-"}, path);
  const RunResult fromPipe = RunConvert({"-"}, std::nullopt, ReadFile(path));
  EXPECT_EQ(fromRedirect.status, 0) << fromRedirect.err;
  EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
  EXPECT_EQ(fromRedirect.out, fromFile.out);
  EXPECT_EQ(fromPipe.out, fromFile.out);
}

// The number and message expected of one row; an empty message marks the row that is converted.
struct RefusedRow {
  std::string line;
  std::string message;
};

TEST(Fixtures, EveryKindOfRefusedRowWithItsMessage) {
  const RunResult run = RunConvert({DataFile("refused.csv").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "skerrit-convert: " + DataFile("refused.csv").string() +
                         ": 12 of 13 rows failed; their status column reads error\n");
  const OutputTable table(run.out, ';');
  const std::vector<RefusedRow> expected = {
      {"2", "uden korrektion"},
      {"3", "chain: Kæde skal være 7B, 10B, 0A eller 9B"},
      {"4", "lat: Position skal være imellem 40:00.00 og 70:00.00"},
      {"5", "lon: Position skal være imellem 1:00.00 og 20:00.00"},
      {"6", "lat: Position skal være imellem 40:00.00 og 70:00.00"},
      {"7", "red: Skal være imellem A 00,01 og J 23,99"},
      {"8", "green: Skal være imellem A 30,00 og J 47,99"},
      {"9", "purple: Skal være imellem A 50,00 og J 79,99"},
      {"10", "green: Skal være minst 2 kæder"},
      {"11", "Kan ikke finde position!"},
      {"12", "Rækken har flere felter end overskriften"},
      {"13", "Kan ikke finde position! To positioner passer; angiv lat og lon"},
      {"14", "Aflæsningerne passer ikke sammen"},
  };
  ASSERT_EQ(table.RowCount(), expected.size());
  for (std::size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(table.At(row, "line"), expected[row].line);
    EXPECT_EQ(table.At(row, "message"), expected[row].message) << "line " << expected[row].line;
    EXPECT_EQ(table.At(row, "status"), row == 0 ? "ok" : "error");
  }
  // A refused row comes out with its own texts and nothing computed, those
  // past the header too.
  EXPECT_EQ(table.Extra(10), std::vector<std::string>{"ekstra"});
  EXPECT_EQ(table.At(5, "red"), "k 5");
  EXPECT_EQ(table.At(5, "green"), "1B 38,963");
  EXPECT_EQ(table.At(5, "pair"), "");
  EXPECT_EQ(table.At(5, "wgs84_lat"), "");
  for (std::size_t row = 1; row < expected.size(); ++row) {
    for (const std::string column : {"error_m", "error_minor_m", "error_azimuth", "crossing_angle",
                                     "residual", "other_lat", "other_lon", "other_km"})
      EXPECT_EQ(table.At(row, column), "") << "line " << expected[row].line << " " << column;
  }
}

TEST(Fixtures, AHeaderAloneGivesAHeaderAlone) {
  const RunResult run = RunConvert({DataFile("header_only.csv").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // Spelled out in full instead of being built with HeaderWith, so that it checks names, order,
  // delimiter and line end against plain text. The carried name keeps its capital letter.
  EXPECT_EQ(run.out,
            "line,name,chain,red,green,purple,pair,lat,lon,wgs84_lat,wgs84_lon,error_m,"
            "error_minor_m,error_azimuth,crossing_angle,residual,other_lat,other_lon,other_km,"
            "suggestion,correction_red,correction_green,correction_purple,known_marks,known_km,"
            "Depth,status,message\n");
}

TEST(Fixtures, AConvertedFileConvertsAgainToTheSameRows) {
  // The computed columns of the first output are replaced, not doubled.
  ScratchDirectory scratch;
  const auto first = scratch.Path() / "first.csv";
  // The first pass must succeed before its file can serve as input, hence the ASSERT.
  ASSERT_EQ(RunConvert({DataFile("danish_semicolon.csv").string(), "-o", first.string()}).status,
            0);
  const RunResult again = RunConvert({first.string()});
  EXPECT_EQ(again.status, 0) << again.err;
  const OutputTable before(ReadFile(first), ';');
  const OutputTable after(again.out, ';');
  // Equal headers show that the second run recognised its own columns, status and message
  // included; otherwise they would come back a second time as carried ones.
  EXPECT_EQ(after.Header(), before.Header());
  ASSERT_EQ(after.RowCount(), before.RowCount());
  for (std::size_t row = 0; row < before.RowCount(); ++row) {
    // Compared within a tolerance and not as text, since the second run starts from values already
    // rounded for output.
    ExpectAngleNear(after.At(row, "lat"), before.At(row, "lat"));
    ExpectAngleNear(after.At(row, "lon"), before.At(row, "lon"));
  }
}

// What a second conversion of an output may change of a row, besides the
// line column (the lines of the file converted): the notes that say where
// lat/lon came from, since the output's lat/lon are the position itself.
std::string WithoutNotesOfOrigin(const std::string& message) {
  std::string kept;
  std::size_t start = 0;
  while (start <= message.size()) {
    std::size_t end = message.find("; ", start);
    if (end == std::string::npos)
      end = message.size();
    const std::string note = message.substr(start, end - start);
    const bool origin = note.ends_with(" km fra den anslåede position") ||
                        note.starts_with("lat/lon fra wgs84_lat/wgs84_lon") ||
                        note == "lat/lon brugt" || note.starts_with("wgs84_lat/wgs84_lon ");
    if (!origin && !note.empty())
      kept += (kept.empty() ? "" : "; ") + note;
    start = end + 2;
  }
  return kept;
}

double Degrees(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return std::stod(text);
}

// Every fixture's output, converted again with the same options, gives its
// own rows: a position's readings stay that position's (not a fix of them a
// thousandth away with a residual of 0.00 or an other crossing), a refused
// row is refused again for the same reason, a fix is the same fix. A fix,
// solved again from itself instead of the approximate position, comes out a
// few centimetres apart, and may move by a thousandth of a minute.
TEST(Fixtures, EveryOutputConvertsAgainToItself) {
  const std::string known = DataFile("known_marks.csv").string();
  const std::vector<std::vector<std::string>> optionSets = {
      {},
      {"--known", known},
      {"--decimal-comma", "--correction", "7B:red=+0.12,green=-0.05"},
  };
  const std::vector<std::string> angles = {"lat", "lon"};
  const std::vector<std::string> degrees = {"wgs84_lat", "wgs84_lon"};
  ScratchDirectory scratch;
  const auto first = scratch.Path() / "first.csv";
  for (const auto& fixture : std::filesystem::directory_iterator(SKERRIT_CONVERT_DATA)) {
    for (const std::vector<std::string>& options : optionSets) {
      std::vector<std::string> arguments = {fixture.path().string(), "-o", first.string()};
      arguments.insert(arguments.end(), options.begin(), options.end());
      const RunResult once = RunConvert(arguments);
      const std::string output = ReadFile(first);
      std::filesystem::remove(first);
      // A fixture that the converter refuses as a whole has no output.
      const std::size_t bom = output.starts_with("\xEF\xBB\xBF") ? 3 : 0;
      if (output.size() < bom + 5)
        continue;
      SCOPED_TRACE(fixture.path().filename().string() + " " + testing::PrintToString(options));
      const char delimiter = output[bom + 4];  // after "line"
      arguments = {"-"};
      arguments.insert(arguments.end(), options.begin(), options.end());
      const RunResult again = RunConvert(arguments, std::nullopt, output);
      // A fixture cut short by a broken line gives an output that is whole.
      if (once.status != 2) {
        EXPECT_EQ(again.status, once.status) << again.err;
      }
      // The byte-order mark comes back with the rows.
      ASSERT_EQ(again.out.substr(0, bom), output.substr(0, bom));
      const OutputTable before(output.substr(bom), delimiter);
      const OutputTable after(again.out.substr(bom), delimiter);
      ASSERT_EQ(after.Header(), before.Header());
      ASSERT_EQ(after.RowCount(), before.RowCount());
      for (std::size_t row = 0; row < before.RowCount(); ++row) {
        SCOPED_TRACE("row " + before.At(row, "line"));
        const bool fix = !before.At(row, "residual").empty() || !before.At(row, "other_km").empty();
        for (const std::string& column : before.Header()) {
          const bool angle = std::find(angles.begin(), angles.end(), column) != angles.end();
          const bool degree = std::find(degrees.begin(), degrees.end(), column) != degrees.end();
          if (column == "line") {
            continue;
          } else if (column == "message") {
            EXPECT_EQ(after.At(row, column), WithoutNotesOfOrigin(before.At(row, column)));
          } else if (fix && angle) {
            ExpectAngleNear(after.At(row, column), before.At(row, column), 0.001 + 1e-9);
          } else if (fix && degree) {
            // A thousandth of a minute, and the sixth decimal's rounding.
            EXPECT_NEAR(Degrees(after.At(row, column)), Degrees(before.At(row, column)),
                        0.001 / 60 + 1e-6);
          } else {
            EXPECT_EQ(after.At(row, column), before.At(row, column)) << column;
          }
        }
        EXPECT_EQ(after.Extra(row), before.Extra(row));
      }
    }
  }
}

struct ReadBackCase {
  std::string what;
  std::string header;
  std::string row;
  std::string lon;       // what the row gives
  std::string residual;  // empty for a position's readings
};

// Read back, a row is a position's readings only where the output's own
// columns say so and its readings are that position's; anything else is a
// fix of the readings from lat/lon, as an input row with readings is.
TEST(Fixtures, OnlyAPositionsOutputRowIsReadBackAsThePosition) {
  const std::string output =
      "line;name;chain;red;green;purple;pair;lat;lon;wgs84_lat;wgs84_lon;error_m;error_minor_m;"
      "error_azimuth;crossing_angle;residual;other_lat;other_lon;other_km;suggestion;"
      "correction_red;correction_green;correction_purple;known_marks;known_km;status;message\n";
  const std::string position = "7B;1A 0.059;1B 38.963;1C 72.532;Grøn/Violet;56:09.000;10:13.000;";
  const std::string quality = "56.149400;10.215400;371;143;62;69;";
  const std::vector<ReadBackCase> cases = {
      {"a position's row", output, "2;Havn;" + position + quality + ";;;;;;;;;;ok;uden korrektion",
       "10:13.000", ""},
      {"a reading changed by hand", output,
       "2;Havn;7B;1A 0.059;1B 38.963;1C 72.533;Grøn/Violet;56:09.000;10:13.000;" + quality +
           ";;;;;;;;;;ok;uden korrektion",
       "10:12.999", "0.00"},
      {"a fix's row (its residual)", output,
       "2;Havn;" + position + quality + "0.00;;;;;;;;;ok;uden korrektion", "10:12.999", "0.00"},
      {"an input row (no output columns)", "name;chain;red;green;purple;lat;lon\n",
       "Havn;7B;1A 0.059;1B 38.963;1C 72.532;56:09.000;10:13.000", "10:12.999", "0.00"},
  };
  for (const ReadBackCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = RunConvert({"-"}, std::nullopt, c.header + c.row + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const OutputTable table(run.out, ';');
    EXPECT_EQ(table.At(0, "lon"), c.lon);
    EXPECT_EQ(table.At(0, "residual"), c.residual);
  }
}

// A whole input file, the delimiter it uses and the column name that holds other delimiters inside
// quotes.
struct CarriedNameCase {
  std::string file;
  char delimiter;
  std::string carried;  // the name of the carried column
};

TEST(Fixtures, CarriedNamesHoldingAnyDelimiterConvertAgain) {
  // These 25 semicolons far outnumber the three commas that separate the first input's header, so
  // a delimiter chosen by counting characters without regard to quotes would come out wrong.
  const std::string semicolons = "a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s;t;u;v;w;x;y;z";
  const std::string commas = "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z";
  const std::vector<CarriedNameCase> cases = {
      {"chain,\"" + semicolons + "\",lat,lon\n7B,x,56:9,10:13\n", ',', semicolons},
      {"chain;\"" + commas + "\";lat;lon\n7B;x;56:9;10:13\n", ';', commas},
      {"chain\t\"a\tb\"\tlat\tlon\n7B\tx\t56:9\t10:13\n", '\t', "a\tb"},
  };
  for (const CarriedNameCase& c : cases) {
    SCOPED_TRACE(c.carried);
    ScratchDirectory scratch;
    const auto first = scratch.Path() / "first.csv";
    WriteFile(scratch.Path() / "in.csv", c.file);
    ASSERT_EQ(RunConvert({(scratch.Path() / "in.csv").string(), "-o", first.string()}).status, 0);
    const RunResult again = RunConvert({first.string()});
    EXPECT_EQ(again.status, 0) << again.err;
    // The output keeps the input's delimiter, so one value serves to read both passes.
    const OutputTable before(ReadFile(first), c.delimiter);
    const OutputTable after(again.out, c.delimiter);
    // The name must come back whole as a single column; split at its inner delimiters, it would
    // give a longer header.
    EXPECT_EQ(before.Header(), HeaderWith({c.carried}));
    EXPECT_EQ(after.Header(), before.Header());
    ASSERT_EQ(after.RowCount(), 1u);
    // Looking the field up by the full carried name shows that name and value still belong
    // together after two passes.
    EXPECT_EQ(after.At(0, c.carried), "x");
    EXPECT_EQ(after.At(0, "status"), "ok");
    ExpectAngleNear(after.At(0, "lat"), before.At(0, "lat"));
    ExpectAngleNear(after.At(0, "lon"), before.At(0, "lon"));
  }
}

}  // namespace
}  // namespace skerrit::cli::test
