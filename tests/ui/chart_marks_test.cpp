// The chart's marks: a file's rows converted as skerrit-convert converts
// them (the converter's own row conversion is the reference), a GPS's
// waypoints on the picture's chain, and the status line's words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/row_conversion.h"
#include "marks/mark_file.h"
#include "text/angle_text.h"
#include "ui/chart/mark_conversion.h"
#include "ui/chart/mark_summary.h"

namespace skerrit {
namespace {

std::vector<marks::MarkRow> Rows(const std::string& file) {
  const files::Result<marks::MarkFile> read =
      marks::ReadMarkFile(std::string(SKERRIT_SOURCE_DIR) + "/tests/ui/data/" + file);
  EXPECT_TRUE(read) << read.Reason();
  return read ? read->rows : std::vector<marks::MarkRow>{};
}

convert::RowResult ConverterRow(const marks::MarkRow& row) {
  marks::RowFields fields;
  fields.chain = row.chain;
  fields.red = row.red;
  fields.green = row.green;
  fields.purple = row.purple;
  fields.lat = row.lat;
  fields.lon = row.lon;
  fields.wgs84Lat = row.wgs84Lat;
  fields.wgs84Lon = row.wgs84Lon;
  return convert::ConvertRow(fields);
}

TEST(ChartMarks, AreConvertedAsTheConverterConvertsEachRow) {
  const std::vector<marks::MarkRow> rows = Rows("marks.csv");
  ASSERT_EQ(rows.size(), 8u);
  const std::vector<ChartMark> marks = ConvertMarks(rows, Chain7B, 3);
  ASSERT_EQ(marks.size(), rows.size());
  for (std::size_t n = 0; n < rows.size(); ++n) {
    SCOPED_TRACE(rows[n].name);
    const ChartMark& mark = marks[n];
    const convert::RowResult converted = ConverterRow(rows[n]);
    EXPECT_EQ(mark.line, rows[n].line);
    EXPECT_EQ(mark.name, rows[n].name);
    EXPECT_EQ(mark.status == MarkStatus::Error, !converted.ok);
    if (!converted.ok) {
      EXPECT_EQ(mark.message.substr(0, converted.message.size()), converted.message);
      continue;
    }
    EXPECT_EQ(mark.status == MarkStatus::Check, converted.check);
    EXPECT_EQ(mark.lat, converted.lat);
    EXPECT_EQ(mark.lon, converted.lon);
    EXPECT_NEAR(mark.position.latMinutes, ParseAngleText(converted.lat), 0.0005);
    EXPECT_NEAR(mark.position.lonMinutes, ParseAngleText(converted.lon), 0.0005);
    EXPECT_EQ(mark.red, converted.red);
    EXPECT_EQ(mark.green, converted.green);
    EXPECT_EQ(mark.purple, converted.purple);
    EXPECT_EQ(mark.pair, converted.pair);
    EXPECT_EQ(mark.ellipse.has_value(), !converted.errorMetres.empty());
    EXPECT_EQ(mark.otherCrossing.has_value(), !converted.otherLat.empty());
  }
  // The slipped purple reading is named; the two readings of "0A" cross twice.
  EXPECT_EQ(marks[1].status, MarkStatus::Check);
  EXPECT_NE(marks[1].message.find("→"), std::string::npos) << marks[1].message;
  EXPECT_TRUE(marks[3].otherCrossing);
  // What the dialog is given: the fix sought from the middle starts at the
  // fix, the GPS's position is on the chains' datum, the texts in standard form.
  EXPECT_EQ(marks[0].input.lat, marks[0].lat);
  EXPECT_EQ(marks[0].input.red, "1D 3.934");
  EXPECT_EQ(marks[2].input.chain, "7B");
  EXPECT_EQ(marks[2].input.lat, "56:09.000");
  EXPECT_EQ(marks[6].input.lat, "57:30.036");
  EXPECT_EQ(marks[6].input.lon, "8:15.076");
  EXPECT_EQ(marks[6].chain, Chain10B);
  // The columns of the user's own follow the readings in a clicked mark's
  // words, with the file's header names; a row that leaves them empty has none.
  const std::string described = MarkDescription(marks[3]);
  EXPECT_NE(described.find("grøn 1C 41.611\ndybde: 12 m\nNote: Net fast, tabt\nBeste combi."),
            std::string::npos)
      << described;
  EXPECT_EQ(MarkDescription(marks[0]).find("dybde"), std::string::npos);
  // An uncorrected ellipse is said beside its figure, as the dialog says it,
  // and not again among the notes.
  EXPECT_NE(described.find(" m (95 %, uden korrektion)\n"), std::string::npos) << described;
  EXPECT_EQ(marks[3].message.find("uden korrektion"), std::string::npos) << marks[3].message;

  // One thread or three, the same marks.
  const std::vector<ChartMark> alone = ConvertMarks(rows, Chain7B, 1);
  for (std::size_t n = 0; n < rows.size(); ++n) {
    EXPECT_EQ(alone[n].status, marks[n].status);
    EXPECT_EQ(alone[n].lat, marks[n].lat);
    EXPECT_EQ(alone[n].message, marks[n].message);
  }
}

// A GPS's waypoints carry no chain: they take the one the picture shows.
TEST(ChartMarks, WaypointsWithoutAChainTakeThePicturesChain) {
  const std::vector<marks::MarkRow> rows = Rows("marks.gpx");
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<ChartMark> marks = ConvertMarks(rows, Chain9B);
  EXPECT_EQ(marks[0].name, "Bøje 1");
  EXPECT_EQ(marks[0].status, MarkStatus::Ok) << marks[0].message;
  EXPECT_EQ(marks[0].chain, Chain9B);
  EXPECT_EQ(marks[0].input.chain, "9B");
  EXPECT_FALSE(marks[0].fix);  // the readings of the position
  EXPECT_FALSE(marks[0].red.empty());
  // 56.15 N, 10.2167 E shifted 0.036' north and 0.076' east.
  EXPECT_NEAR(marks[0].position.latMinutes, 56.15 * 60 + 0.036, 0.0005);
  EXPECT_NEAR(marks[0].position.lonMinutes, 10.2167 * 60 + 0.076, 0.0005);
}

ChartMark Mark(long line, MarkStatus status) {
  ChartMark mark;
  mark.line = line;
  mark.status = status;
  return mark;
}

TEST(ChartMarks, SummaryCountsThemAndNamesTheFirstRefusedLines) {
  const MarkStatus ok = MarkStatus::Ok;
  const MarkStatus check = MarkStatus::Check;
  const MarkStatus error = MarkStatus::Error;
  const struct {
    std::vector<ChartMark> marks;
    std::string summary;
  } cases[] = {
      {{}, "Ingen mærker"},
      {{Mark(2, ok)}, "1 mærke"},
      {{Mark(2, ok), Mark(3, check), Mark(7, error), Mark(19, error)},
       "2 mærker, 1 at kontrollere, 2 afvist: linje 7, linje 19"},
      {{Mark(2, error)}, "0 mærker, 1 afvist: linje 2"},
      {{Mark(2, ok), Mark(3, error), Mark(4, error), Mark(5, error), Mark(6, error), Mark(8, error),
        Mark(9, error), Mark(10, error)},
       "1 mærke, 7 afvist: linje 3, linje 4, linje 5, linje 6, linje 8 og 2 flere"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MarksSummary(c.marks), c.summary);
  const std::vector<ChartMark> file = ConvertMarks(Rows("marks.csv"), Chain7B);
  EXPECT_EQ(MarksSummary(file), "5 mærker, 1 at kontrollere, 3 afvist: linje 6, linje 7, linje 9");
  EXPECT_EQ(RefusedReasons(file),
            "linje 6: red: Skal være imellem A 00,01 og J 23,99\n"
            "linje 7: chain: Kæde skal være 7B, 10B, 0A eller 9B\n"
            "linje 9: red: Skal være minst 2 kæder");
}

}  // namespace
}  // namespace skerrit
