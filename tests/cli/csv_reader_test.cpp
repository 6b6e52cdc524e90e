/*
 * Tests CsvReader by feeding it bytes in pieces and recording the rows it hands to its sink. Read
 * drives most tests: it feeds the pieces, finishes, and gathers rows, error, delimiter and header
 * line ending into an Outcome. The expected rows carry line numbers, so a miscounted line fails a
 * test just as a wrong field does.
 */
#include "cli/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrit::cli {
namespace {

struct Row {
  long line;
  std::vector<std::string> fields;
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this by its name and the argument's type, and prints rows with it when a
// comparison fails.
void PrintTo(const Row& row, std::ostream* out) {
  *out << "line " << row.line << ":";
  for (const std::string& field : row.fields)
    *out << " [" << field << "]";
}

class RecordingSink final : public CsvRowSink {
 public:
  // The row is recorded before the limit is tested, so the row that stops the reader is kept: with
  // stopAfter 1, one row is held. The fields are copied because a span owns nothing.
  bool OnRow(long line, std::span<const std::string> fields) override {
    rows.push_back({line, {fields.begin(), fields.end()}});
    return rows.size() < stopAfter;
  }
  std::vector<Row> rows;
  // The largest std::size_t, so by default the sink does not stop the reader.
  std::size_t stopAfter = static_cast<std::size_t>(-1);
};

struct Outcome {
  std::vector<Row> rows;
  bool ok;
  std::string error;
  char delimiter;
  bool crlf;
};

// Reads `bytes` handed over in pieces of `piece` bytes.
Outcome Read(const std::string& bytes, std::size_t piece,
             InputEncoding encoding = InputEncoding::Utf8) {
  RecordingSink sink;
  CsvReader reader(encoding, sink);
  bool ok = true;
  // `piece` must be above 0 or the loop would not advance. substr shortens the last piece, and 10
  // bytes in pieces of 4 go as 4, 4 and 2. An empty text is never fed, so Finish alone must report
  // it.
  for (std::size_t pos = 0; ok && pos < bytes.size(); pos += piece)
    ok = reader.Feed(std::string_view(bytes).substr(pos, piece));
  ok = ok && reader.Finish();
  return {sink.rows, ok, reader.Error(), reader.Delimiter(), reader.HeaderEndsInCrlf()};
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
  // Small pieces cut through the byte order mark, the two bytes of a Danish letter, CRLF and
  // doubled quotes, so the reader has to carry its state from one Feed to the next.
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

TEST(CsvReader, ConvertsWindows1252BeforeParsing) {
  // The literal is split after \xE6 because the letters d and e are hex digits and would be read
  // as part of the escape.
  const Outcome outcome = Read(
      "navn;k\xE6"
      "de\nSk\xE6r;7B\n",
      5, InputEncoding::Windows1252);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.rows, (std::vector<Row>{{1, {"navn", "kæde"}}, {2, {"Skær", "7B"}}}));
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
  };
  for (const BrokenCase& c : cases) {
    const Outcome outcome = Read(c.file, 4);
    EXPECT_FALSE(outcome.ok) << c.file;
    EXPECT_EQ(outcome.error, c.error) << c.file;
  }
}

TEST(CsvReader, RefusesAFieldBeyondTheLimitInsteadOfHoldingTheFile) {
  std::string file = "chain,name\n7B,\"";
  // The quote is never closed either, so the message shows that the limit struck before the end of
  // the text was reached.
  file.append(CsvReader::kMaxFieldBytes + 10, 'x');
  const Outcome outcome = Read(file, 1 << 16);
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.error.find("line 2: a field longer than 1 MiB"), std::string::npos)
      << outcome.error;
}

TEST(CsvReader, StopsWhenTheSinkSaysSo) {
  RecordingSink sink;
  sink.stopAfter = 1;
  CsvReader reader(InputEncoding::Utf8, sink);
  // The header goes to the sink as a row too, and it is the one that stops the reader; 7B and 9B
  // in the same piece are not delivered.
  EXPECT_FALSE(reader.Feed("name\n7B\n9B\n"));
  EXPECT_FALSE(reader.Finish());
  EXPECT_EQ(sink.rows.size(), 1u);
  // The empty error tells a stop asked for by the sink from a broken file, as Feed and Finish
  // return false for both.
  EXPECT_TRUE(reader.Error().empty());
}

}  // namespace
}  // namespace skerrit::cli
