/*
 * Feeds CSV text to a CsvReader in pieces of chosen sizes and compares what comes out with
 * expected rows, line numbers, dialect and error texts. Read does the driving: it joins a fresh
 * RecordingSink to a fresh reader, feeds until the bytes run out or a call fails, then packs the
 * sink's rows and dialect with the reader's verdict into an Outcome. Tests of what a piece border
 * might disturb repeat a file at piece sizes from one byte up to the whole, so that a border falls
 * at each place in it. The last test drives the reader itself, because it needs calls that Read
 * leaves out.
 */
#include "csv/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/input_encoding.h"

namespace skerrit::csv {
namespace {

struct Row {
  long line;
  std::vector<std::string> fields;
  // Compares the line number as well as the fields, so an expectation on whole rows also checks
  // the line each row starts on.
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints rows with it when an expectation
// fails. The brackets make empty fields and blanks at the ends visible.
void PrintTo(const Row& row, std::ostream* out) {
  *out << "line " << row.line << ":";
  for (const std::string& field : row.fields)
    *out << " [" << field << "]";
}

// Takes the header as the first row.
class RecordingSink final : public CsvRowSink {
 public:
  files::Result<void> OnHeader(long line, std::span<const std::string_view> names,
                               const CsvDialect& headerDialect) override {
    // Kept before the row is passed on, so that the dialect is there even when OnRow refuses the
    // header.
    dialect = headerDialect;
    return OnRow(line, names);
  }
  files::Result<void> OnRow(long line, std::span<const std::string_view> fields) override {
    // Copies the bytes, since the views own none and the rows are compared after the reader is
    // gone.
    rows.push_back({line, {fields.begin(), fields.end()}});
    // The row is stored before the count is checked, so the refused row is recorded too: with
    // stopAfter at 1 the header is kept and the call fails.
    if (rows.size() < stopAfter)
      return {};
    return files::Failure{"enough rows"};
  }
  std::vector<Row> rows;
  CsvDialect dialect;
  std::size_t stopAfter = static_cast<std::size_t>(-1);
};

struct Outcome {
  std::vector<Row> rows;
  bool ok;
  std::string error;
  char delimiter;
  bool crlf;
  bool byteOrderMark;
  // 0 when no line had to be converted.
  long firstWindows1252Line;
};

// Reads `bytes` handed over in pieces of `piece` bytes.
Outcome Read(const std::string& bytes, std::size_t piece) {
  RecordingSink sink;
  CsvReader reader(sink);
  files::Result<void> read;
  // `piece` must be above 0 or the loop never advances. The last piece may be shorter, as substr
  // stops at the end. Empty input skips the loop and goes straight to Finish.
  for (std::size_t pos = 0; read && pos < bytes.size(); pos += piece)
    read = reader.Feed(std::string_view(bytes).substr(pos, piece));
  // Skipped after a failed Feed, so the reason returned is the one Feed gave.
  if (read)
    read = reader.Finish();
  return {sink.rows,
          static_cast<bool>(read),
          read.Reason(),
          sink.dialect.delimiter,
          sink.dialect.crlf,
          sink.dialect.byteOrderMark,
          reader.FirstWindows1252Line()};
}

TEST(CsvReader, GivesTheSameRowsAndLinesWhateverThePieces) {
  // BOM, CRLF, quoted delimiter, doubled quote, a line break inside a field,
  // an empty line, a last row without its line break.
  const std::string file =
      "\xEF\xBB\xBFnavn;kæde;note\r\n"
      "\"Vrag; nord\";7B;\"sagt \"\"her\"\"\"\r\n"
      "\"Sten\r\nsyd\";10B; blank \r\n"
      "\r\n"
      "Bøje;0A;\n"
      ";9B;slut";
  const std::vector<Row> expected = {
      {1, {"navn", "kæde", "note"}},
      {2, {"Vrag; nord", "7B", "sagt \"her\""}},
      {3, {"Sten\r\nsyd", "10B", " blank "}},
      {6, {"Bøje", "0A", ""}},
      {7, {"", "9B", "slut"}},
  };
  // Pieces of one byte part the byte-order mark, CR from LF, the doubled quotes and the two bytes
  // of æ; the last size hands over the whole file at once.
  for (std::size_t piece = 1; piece <= file.size(); ++piece) {
    const Outcome outcome = Read(file, piece);
    ASSERT_TRUE(outcome.ok) << "pieces of " << piece << ": " << outcome.error;
    EXPECT_EQ(outcome.rows, expected) << "pieces of " << piece;
    EXPECT_EQ(outcome.delimiter, ';');
    EXPECT_TRUE(outcome.crlf) << "pieces of " << piece;
  }
}

TEST(CsvReader, CountsLinesEndedByACarriageReturnAlone) {
  const Outcome outcome = Read("chain\r7B\r\r10B\n0A\r\n9B", 3);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(
      outcome.rows,
      (std::vector<Row>{{1, {"chain"}}, {2, {"7B"}}, {4, {"10B"}}, {5, {"0A"}}, {6, {"9B"}}}));
}

TEST(CsvReader, TakesTheDelimiterFromTheHeaderLine) {
  Outcome outcome = Read("chain\tnote\n7B\ta,b;c\n", 64);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.rows.back().fields, (std::vector<std::string>{"7B", "a,b;c"}));
  outcome = Read("chain,note\n7B,\"a\tb;c\"\n", 64);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.rows.back().fields, (std::vector<std::string>{"7B", "a\tb;c"}));
}

struct DialectCase {
  std::string file;
  char delimiter;
  bool crlf;
  std::vector<Row> rows;
};

TEST(CsvReader, TakesTheDialectFromTheFirstLineThatIsNotEmpty) {
  const std::vector<DialectCase> cases = {
      {"\nnavn;kæde\nVrag;7B\n", ';', false, {{2, {"navn", "kæde"}}, {3, {"Vrag", "7B"}}}},
      {"\r\nchain,name\n7B,x\n", ',', false, {{2, {"chain", "name"}}, {3, {"7B", "x"}}}},
      {"\r\n\n\rchain;x\r\n7B;y\r\n", ';', true, {{4, {"chain", "x"}}, {5, {"7B", "y"}}}},
      {"\xEF\xBB\xBF\n\nchain\tx\r\n7B\ty", '\t', true, {{3, {"chain", "x"}}, {4, {"7B", "y"}}}},
  };
  for (const DialectCase& c : cases) {
    for (std::size_t piece = 1; piece <= c.file.size(); ++piece) {
      const Outcome outcome = Read(c.file, piece);
      ASSERT_TRUE(outcome.ok) << c.file << ": " << outcome.error;
      EXPECT_EQ(outcome.delimiter, c.delimiter) << c.file << " in pieces of " << piece;
      EXPECT_EQ(outcome.crlf, c.crlf) << c.file << " in pieces of " << piece;
      EXPECT_EQ(outcome.rows, c.rows) << c.file << " in pieces of " << piece;
    }
  }
}

TEST(CsvReader, ConvertsWindows1252BeforeParsing) {
  // The literal is split after \xE6 because a hex escape takes in all hex digits that follow, and
  // "de" would be read as part of it.
  const Outcome outcome = Read(
      "navn;k\xE6"
      "de\nSk\xE6r;7B\n",
      5);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.rows, (std::vector<Row>{{1, {"navn", "kæde"}}, {2, {"Skær", "7B"}}}));
}

struct EncodingCase {
  std::string file;
  std::vector<Row> rows;
  long firstWindows1252Line;
};

TEST(CsvReader, DecodesEachLineOnItsOwn) {
  const std::vector<EncodingCase> cases = {
      // One Windows-1252 byte after a UTF-8 header costs its own line only.
      {"navn;kæde;nb\nSk\xF8r;7B;\"56:9\"\nBøje;0A;\n",
       {{1, {"navn", "kæde", "nb"}}, {2, {"Skør", "7B", "56:9"}}, {3, {"Bøje", "0A", ""}}},
       2},
      // The lines of a quoted field, each in its own encoding.
      {"chain;note\r\n7B;\"r\xF8"
       "d\r\nblå\"\r\n",
       {{1, {"chain", "note"}}, {2, {"7B", "rød\r\nblå"}}},
       2},
      // A sequence cut by a line break is no UTF-8 on either side of it.
      {"chain\n\xC3\n\xA6x\n", {{1, {"chain"}}, {2, {"Ã"}}, {3, {"¦x"}}}, 2},
      {"chain\r\rn\xE6ste", {{1, {"chain"}}, {3, {"næste"}}}, 3},
      {"chain\nøst\n", {{1, {"chain"}}, {2, {"øst"}}}, 0},
  };
  for (const EncodingCase& c : cases) {
    for (std::size_t piece = 1; piece <= c.file.size(); ++piece) {
      const Outcome outcome = Read(c.file, piece);
      ASSERT_TRUE(outcome.ok) << c.file << ": " << outcome.error;
      EXPECT_EQ(outcome.rows, c.rows) << c.file << " in pieces of " << piece;
      EXPECT_EQ(outcome.firstWindows1252Line, c.firstWindows1252Line) << c.file;
    }
    // The look-ahead over the whole input names the same line.
    LineEncodingScan scan;
    // The scan gets the file in one piece and must agree with the reader at each piece size.
    scan.Feed(c.file);
    scan.Finish();
    EXPECT_EQ(scan.FirstInvalidLine(), c.firstWindows1252Line) << c.file;
  }
}

struct BrokenCase {
  std::string file;
  std::string error;
};

TEST(CsvReader, StopsAtBrokenCsvNamingTheLine) {
  const std::vector<BrokenCase> cases = {
      {"chain,name\n7B,\"open\n9B,x\n", "line 2: a quoted field is not closed"},
      {"chain,name\n7B,ok\n7B,in\"side\n", "line 3: a double quote that does not belong there"},
      {"chain,name\n7B,\"closed\"after\n", "line 2: a double quote that does not belong there"},
      {"\"chain\n", "line 1: a quoted field is not closed"},
      {"", "the file is empty: a header line is needed"},
      {"\xEF\xBB\xBF", "the file is empty: a header line is needed"},
      {"\xEF\xBB\xBFname,chain\nSk\xF8r,7B\n",
       "line 2: not valid UTF-8, though the file begins with a UTF-8 byte-order mark"},
  };
  for (const BrokenCase& c : cases) {
    const Outcome outcome = Read(c.file, 4);
    EXPECT_FALSE(outcome.ok) << c.file;
    EXPECT_EQ(outcome.error, c.error) << c.file;
  }
}

struct LongFieldCase {
  std::string start;  // of the field
  std::string error;
};

// Only a quoted field can be a quote left open; an unquoted one is named for
// the limit it passes.
TEST(CsvReader, RefusesAFieldBeyondTheLimitInsteadOfHoldingTheFile) {
  const std::vector<LongFieldCase> cases = {
      {"\"", "line 2: a field longer than 1 MiB (a quote that is never closed?)"},
      {"", "line 2: a field longer than 1 MiB"},
  };
  for (const LongFieldCase& c : cases) {
    std::string file = "chain,name\n7B," + c.start;
    // Twice the limit with neither a closing quote nor a line break. The quoted case must fail for
    // its length, not with the "not closed" error that a shorter field gets at the end of input.
    file.append(2 * CsvReader::kMaxFieldBytes, 'x');
    const Outcome outcome = Read(file, 1 << 16);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, c.error);
  }
}

struct WideRowCase {
  std::string row;    // the line after the header
  std::string error;  // empty when the row is read
};

TEST(CsvReader, RefusesARowBeyondTheLimitsNamingItsLine) {
  const std::size_t half = CsvReader::kMaxRowBytes / 2;
  // One delimiter fewer than kMaxRowFields makes exactly that many empty fields, 16384, and is
  // read; one more is refused. Two halves of 512 KiB pass with the comma between them, so the
  // comma does not use up the byte limit, while a single further y does pass it.
  const std::vector<WideRowCase> cases = {
      {std::string(CsvReader::kMaxRowFields - 1, ','), ""},
      {std::string(CsvReader::kMaxRowFields, ','), "line 2: a row of more than 16384 fields"},
      {std::string(half, 'x') + "," + std::string(half, 'y'), ""},
      {std::string(half, 'x') + "," + std::string(half + 1, 'y'),
       "line 2: a row longer than 1 MiB"},
      // A line beyond ASCII is held until its end, for its encoding.
      {std::string(CsvReader::kMaxRowBytes + 1, '\xF8'), "line 2: a row longer than 1 MiB"},
  };
  for (const WideRowCase& c : cases) {
    const Outcome outcome = Read("chain\n" + c.row + "\n", 1 << 16);
    EXPECT_EQ(outcome.ok, c.error.empty()) << c.error;
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.rows.size(), c.error.empty() ? 2u : 1u) << c.error;
  }
}

// A line without quotes is split without libcsv: its fields must be those of
// the same line with every field quoted, which libcsv reads, whatever ends it.
TEST(CsvReader, ReadsLinesWithoutQuotesAsTheQuotedLines) {
  // Blanks at the ends, a tab in a comma file and a row shorter than the header are all kept as
  // they are. A row of one empty field has no place here: unquoted it would be an empty line,
  // which gives no row.
  const std::vector<std::vector<std::string>> rows = {
      {"a", "", "b"}, {"", ""}, {"a", ""}, {"", "a"}, {" a ", " b "}, {"x\ty", "z"}, {"one"},
  };
  for (const std::string_view end : {"\n", "\r\n", "\r"}) {
    std::string plain = "name,note" + std::string(end);
    std::string quoted = plain;
    for (const std::vector<std::string>& fields : rows) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        plain += (i > 0 ? "," : "") + fields[i];
        // The first row becomes a,,b in `plain` and "a","","b" in `quoted`; the header stays
        // unquoted in both.
        quoted += (i > 0 ? ",\"" : "\"") + fields[i] + "\"";
      }
      plain += end;
      quoted += end;
    }
    const Outcome fromPlain = Read(plain, 1 << 16);
    const Outcome fromQuoted = Read(quoted, 1 << 16);
    ASSERT_TRUE(fromPlain.ok) << fromPlain.error;
    // Guards the indexing below, where i + 1 steps over the header.
    ASSERT_EQ(fromPlain.rows.size(), rows.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(fromPlain.rows[i + 1].fields, rows[i]);
    EXPECT_EQ(fromPlain.rows, fromQuoted.rows);
  }
}

TEST(CsvReader, StopsWhenTheSinkSaysSo) {
  RecordingSink sink;
  sink.stopAfter = 1;
  CsvReader reader(sink);
  const files::Result<void> fed = reader.Feed("name\n7B\n9B\n");
  EXPECT_FALSE(fed);
  // Finish is called after the failure on purpose: it must fail again with the same reason and
  // send the sink no further row.
  const files::Result<void> finished = reader.Finish();
  EXPECT_FALSE(finished);
  EXPECT_EQ(sink.rows.size(), 1u);
  // The sink's own reason, nothing of the reader's.
  EXPECT_EQ(fed.Reason(), "enough rows");
  EXPECT_EQ(finished.Reason(), "enough rows");
}

}  // namespace
}  // namespace skerrit::csv
