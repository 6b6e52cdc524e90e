// The reader of files of marks: CSV in either header language and dialect,
// the converter's own CSV and GPX outputs read back, a GPS's plain GPX, and
// the files it refuses, with their reasons.
#include "marks/mark_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_test.h"

namespace skerrit::marks {
namespace {

using cli::test::DataFile;
using cli::test::RunConvert;
using cli::test::ScratchDirectory;
using cli::test::WriteFile;

MarkFile Read(const std::string& path) {
  files::Result<MarkFile> file = ReadMarkFile(path);
  EXPECT_TRUE(file) << file.Reason();
  return file ? *file : MarkFile{};
}

// Compares the line, name, chain and readings. Positions are left to the caller, since a row may
// hold them in lat and lon, in the WGS84 pair or in both.
void ExpectRow(const MarkRow& row, long line, const std::string& name, const std::string& chain,
               const std::string& red, const std::string& green, const std::string& purple) {
  EXPECT_EQ(row.line, line);
  EXPECT_EQ(row.name, name);
  EXPECT_EQ(row.chain, chain);
  EXPECT_EQ(row.red, red);
  EXPECT_EQ(row.green, green);
  EXPECT_EQ(row.purple, purple);
}

TEST(ReadMarkFile, ReadsEnglishAndDanishHeadersInAnyDialect) {
  const MarkFile english = Read(DataFile("every_kind.csv"));
  ASSERT_EQ(english.rows.size(), 12u);
  ExpectRow(english.rows[0], 2, "Vrag", "7B", "d 3,934", "b 45,081", "a 51,685");
  ExpectRow(english.rows[1], 3, "Havn, nord", "7b", "", "", "");
  EXPECT_EQ(english.rows[1].lat, "56:9");
  EXPECT_EQ(english.rows[1].lon, "10:13");
  // A row across two lines is known by its first; a short row lacks fields.
  ExpectRow(english.rows[7], 9, "Linje\r\nskift", "9B", "", "", "");
  ExpectRow(english.rows[8], 12, "Kort", "7B", "", "", "");

  const MarkFile danish = Read(DataFile("danish_semicolon.csv"));
  ASSERT_EQ(danish.rows.size(), 4u);
  ExpectRow(danish.rows[2], 4, "Sten", "10B", "1B 12.549", "1A 41.066", "1A 58.957");
  EXPECT_EQ(danish.rows[2].lat, "58:00.000");

  ScratchDirectory scratch;
  const auto path = scratch.Path() / "gps.csv";
  // Tabs, CRLF, a byte-order mark, a GPS's columns, an empty line, a
  // column of the user's own and one that the converter computes.
  WriteFile(path,
            "\xEF\xBB\xBFKÆDE\tNavn\tRød\tGrøn\twgs84_lat\twgs84_lon\tDybde\tstatus\r\n"
            "7B\tBøje\tA 1.00\tB 2.00\t57.1\t10.5\t12 m\tok\r\n\r\n"
            "7B\t\tA 1.50\tB 2.50\t57.2\t10.6\t\tok\r\n");
  const MarkFile gps = Read(path);
  ASSERT_EQ(gps.rows.size(), 2u);
  ExpectRow(gps.rows[0], 2, "Bøje", "7B", "A 1.00", "B 2.00", "");
  EXPECT_EQ(gps.rows[0].wgs84Lat, "57.1");
  EXPECT_EQ(gps.rows[0].wgs84Lon, "10.5");
  ASSERT_EQ(gps.rows[0].carried.size(), 1u);
  EXPECT_EQ(gps.rows[0].carried[0].name, "Dybde");
  EXPECT_EQ(gps.rows[0].carried[0].text, "12 m");
  ExpectRow(gps.rows[1], 4, "", "7B", "A 1.50", "B 2.50", "");
  EXPECT_TRUE(gps.rows[1].carried.empty());  // an empty field is not shown
}

TEST(ReadMarkFile, ReadsWindows1252AsUtf8) {
  const MarkFile file = Read(DataFile("windows1252.csv"));
  ASSERT_FALSE(file.rows.empty());
  // In UTF-8 the letters æ, ø and å begin with the byte C3, while in Windows-1252 each is a single
  // byte from E5 to F8. A C3 in some name therefore shows that the text was converted.
  bool danishLetter = false;
  for (const MarkRow& row : file.rows)
    danishLetter = danishLetter || row.name.find("\xC3") != std::string::npos;
  EXPECT_TRUE(danishLetter);
}

// What skerrit-convert writes reads back as the readings and position it
// was given: its computed columns are not marks' columns.
TEST(ReadMarkFile, ReadsTheConvertersCsvOutputBack) {
  ScratchDirectory scratch;
  const auto output = scratch.Path() / "out.csv";
  ASSERT_EQ(RunConvert({DataFile("danish_semicolon.csv").string(), "-o", output.string()}).status,
            0);
  const MarkFile file = Read(output);
  ASSERT_EQ(file.rows.size(), 4u);
  ExpectRow(file.rows[0], 2, "Vrag", "7B", "1D 3.934", "1B 45.081", "");
  // The CSV output carries the position twice, on the chains' datum and in WGS84, and both pairs
  // are read back.
  EXPECT_FALSE(file.rows[0].lat.empty());
  EXPECT_FALSE(file.rows[0].wgs84Lat.empty());
}

TEST(ReadMarkFile, ReadsTheConvertersGpxOutputBack) {
  ScratchDirectory scratch;
  const auto output = scratch.Path() / "out.gpx";
  const cli::test::RunResult run =
      RunConvert({DataFile("every_kind.csv").string(), "--format", "gpx", "-o", output.string()});
  ASSERT_EQ(run.status, 1) << run.err;  // the refused rows are not in the GPX
  const MarkFile file = Read(output);
  ASSERT_EQ(file.rows.size(), 6u);
  ExpectRow(file.rows[0], 3, "Vrag", "7B", "1D 3.934", "1B 45.081", "1A 51.685");
  EXPECT_FALSE(file.rows[0].wgs84Lat.empty());
  EXPECT_FALSE(file.rows[0].wgs84Lon.empty());
  EXPECT_TRUE(file.rows[0].lat.empty());
  // The readings computed at a position are the waypoint's readings.
  EXPECT_EQ(file.rows[1].name, "Havn, nord");
  EXPECT_EQ(file.rows[1].chain, "7B");
  EXPECT_FALSE(file.rows[1].red.empty());
  EXPECT_EQ(file.rows[2].chain, "0A");
  EXPECT_TRUE(file.rows[2].purple.empty());
  // A row to check: its description begins with the change, its readings
  // are those typed. Lines are the GPX file's own.
  ExpectRow(file.rows[3], 9, "Slip?", "7B", "1D 3.934", "1B 45.081", "1A 61.685");
}

TEST(ReadMarkFile, ReadsAPlainGpxsWaypoints) {
  ScratchDirectory scratch;
  const auto path = scratch.Path() / "gps.gpx";
  WriteFile(path,
            "\n<?xml version=\"1.0\"?>\n"
            "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\">\n"
            "  <wpt lat=\"57.5\" lon=\"10.25\"><name>Vrag</name>"
            "<desc>Dykket 2019, Kæde ukendt</desc></wpt>\n"
            "  <rte><rtept lat=\"1\" lon=\"2\"/></rte>\n"
            "  <wpt lon=\"11\" lat=\"56\"/>\n"
            "</gpx>\n");
  const MarkFile file = Read(path);
  // The file has three points, but the route's rtept is not taken as a mark.
  ASSERT_EQ(file.rows.size(), 2u);
  // The description mentions "Kæde" without being in the converter's form, so the chain and
  // readings stay empty and the waypoint is still accepted.
  ExpectRow(file.rows[0], 4, "Vrag", "", "", "", "");
  EXPECT_EQ(file.rows[0].wgs84Lat, "57.5");
  EXPECT_EQ(file.rows[0].wgs84Lon, "10.25");
  // A waypoint without a name is kept with an empty one, and the order of the lat and lon
  // attributes doesn't matter.
  ExpectRow(file.rows[1], 6, "", "", "", "", "");
  EXPECT_EQ(file.rows[1].wgs84Lat, "56");
}

TEST(ReadMarkFile, RefusesFilesItCannotReadWithTheReason) {
  ScratchDirectory scratch;
  struct Case {
    std::string name, text, reason;
  };
  const std::vector<Case> cases = {
      {"no_chain.csv", "name,red,green\nVrag,A 1,B 2\n",
       "the header has no chain column (chain or kæde)"},
      {"twice.csv", "chain,red,Rød\n7B,A 1,B 2\n",
       "the header names the column red twice (\"red\" and \"Rød\")"},
      {"quote.csv", "chain,red\n7B,A 1\n7B,\"A 2\n", "line 3: a quoted field is not closed"},
      {"empty.csv", "", "the file is empty: a header line is needed"},
      {"broken.gpx", "<gpx>\n<wpt lat=\"1\" lon=\"2\">\n</gpx>\n",
       "line 3: not well-formed XML (mismatched tag)"},
      {"other.xml", "<kml><Placemark/></kml>\n",
       "neither CSV nor GPX: the XML's root element is <kml>"},
  };
  for (const Case& c : cases) {
    const auto path = scratch.Path() / c.name;
    WriteFile(path, c.text);
    const files::Result<MarkFile> file = ReadMarkFile(path);
    ASSERT_FALSE(file) << c.name;
    EXPECT_EQ(file.Reason(), c.reason) << c.name;
  }
  const files::Result<MarkFile> missing = ReadMarkFile((scratch.Path() / "missing.csv").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Reason(), "cannot open: No such file or directory");
}

TEST(ReadMarkFile, RefusesMoreThanTheMostMarks) {
  ScratchDirectory scratch;
  const auto path = scratch.Path() / "many.csv";
  std::string text = "chain\n";
  for (std::size_t i = 0; i <= kMostMarks; ++i)
    text += "7B\n";
  WriteFile(path, text);
  const files::Result<MarkFile> file = ReadMarkFile(path);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.Reason(), "more than 200000 marks");
}

// A FIFO gives its bytes once: the file is told CSV or GPX from what was
// read, not by opening it again.
TEST(ReadMarkFile, ReadsAFifoOnce) {
  std::signal(SIGPIPE, SIG_IGN);  // a reader that leaves early fails the writer, not the test
  ScratchDirectory scratch;
  const auto path = scratch.Path() / "marks";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"csv", "chain,name\n7B,Vrag\n7B,Sten\n"},
      {"gpx",
       "<gpx>\n<wpt lat=\"57\" lon=\"10\"><name>Vrag</name></wpt>\n"
       "<wpt lat=\"57.1\" lon=\"10.1\"><name>Sten</name></wpt>\n</gpx>\n"},
  };
  for (const auto& [kind, text] : cases) {
    SCOPED_TRACE(kind);
    std::thread writer([&path, &text] { std::ofstream(path, std::ios::binary) << text; });
    const files::Result<MarkFile> file = ReadMarkFile(path);
    writer.join();
    ASSERT_TRUE(file) << file.Reason();
    ASSERT_EQ(file->rows.size(), 2u);
    EXPECT_EQ(file->rows[1].name, "Sten");
  }
}

// A read watched from another thread: the count now and then, rising to the
// whole; a stop ends it soon, even while it waits on a FIFO that no one
// writes.
TEST(ReadMarkFile, TellsHowFarItHasReadAndStopsWhenAsked) {
  ScratchDirectory scratch;
  const auto many = scratch.Path() / "many.csv";
  constexpr long kRows = 30000;
  std::string text = "chain,name,red\n";
  for (long i = 0; i < kRows; ++i)
    text += "7B,Mærke " + std::to_string(i) + ",A 1.00\n";
  WriteFile(many, text);
  std::vector<long> counts;
  const files::Result<MarkFile> file =
      ReadMarkFile(many, ReadWatch{[&counts](long rows) { counts.push_back(rows); }, nullptr});
  ASSERT_TRUE(file) << file.Reason();
  ASSERT_GT(counts.size(), 2u);
  EXPECT_LT(counts.size(), 1000u);
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_EQ(counts.back(), kRows);

  const auto fifo = scratch.Path() / "silent";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> stop = false;
  std::thread stopper([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
  });
  const auto before = std::chrono::steady_clock::now();
  const files::Result<MarkFile> stopped = ReadMarkFile(fifo, ReadWatch{{}, &stop});
  const auto waited = std::chrono::steady_clock::now() - before;
  stopper.join();
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.Why().cause, files::Cause::Stopped);
  EXPECT_EQ(stopped.Reason(), "the reading was stopped");
  EXPECT_LT(waited, std::chrono::seconds(5));
}

}  // namespace
}  // namespace skerrit::marks
