// The user guide says what the program says: every warning and status line
// in the program's own words, the typed examples as the fields really take
// them, and nothing that it needs from outside the one file.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "convert/row_conversion.h"
#include "engine/chain.h"
#include "engine/pattern.h"
#include "text/correction_text.h"
#include "text/field_rules.h"
#include "text/gps_status_text.h"
#include "text/lane_reading.h"
#include "text/pattern_words.h"
#include "text/reading_text.h"
#include "text/slip_text.h"
#include "text/unbroken_text.h"
#include "text/way_text.h"
#include "ui/dialog/correction_setting.h"
#include "ui/dialog/data_exchange.h"
#include "ui/dialog/fix_status.h"

namespace skerrit {
namespace {

// A slip of a reading typed as `typed` for `corrected`, reading texts.
ReadingSlip SlipOf(Pattern pattern, SlipKind kind, int excess, std::string_view typed,
                   std::string_view corrected) {
  return {pattern, kind, excess, LaneCountOfReading(typed, pattern),
          LaneCountOfReading(corrected, pattern)};
}

const std::string& Guide() {
  static const std::string text = [] {
    std::ifstream file(SKERRIT_GUIDE_FILE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }();
  return text;
}

// A text of the program's as the guide writes it: the no-break space that
// keeps a reading on one line as "&nbsp;".
std::string AsHtml(std::string_view text) {
  std::string html(text);
  for (std::size_t at = 0; (at = html.find(kNoBreakSpace, at)) != std::string::npos;)
    html.replace(at, kNoBreakSpace.size(), "&nbsp;");
  return html;
}

// The guide's table with this id, from its start tag to its end tag.
std::string Table(const std::string& id) {
  const std::string& guide = Guide();
  const std::size_t start = guide.find("<table id=\"" + id + "\">");
  if (start == std::string::npos)
    return {};
  return guide.substr(start, guide.find("</table>", start) - start);
}

TEST(GuideTest, NamesEveryMessageInTheProgramsOwnWords) {
  ASSERT_FALSE(Guide().empty()) << SKERRIT_GUIDE_FILE;
  const std::string_view messages[] = {
      kLatitudeWarning,        kLongitudeWarning,    kRedWarning,          kGreenWarning,
      kPurpleWarning,          kTwoReadingsWarning,  kNoFixWarning,        kReadingsDisagreeWarning,
      kOutsideCoverageWarning, kTwoCrossingsWarning, kUnknownChainWarning, kWgs84Status,
      kHandCorrectionWarning,  kPreviousFixStatus,
  };
  for (const std::string_view message : messages)
    EXPECT_NE(Guide().find(message), std::string::npos) << message;
  // The position and reading fields hold 9 characters.
  EXPECT_NE(Guide().find(LimitMessage(9)), std::string::npos) << LimitMessage(9);
  // skerrit-gps's row of a report without a fix.
  const std::string noFix = GpsStatusText({GpsState::NoFix, 3, std::nullopt, std::nullopt});
  EXPECT_NE(Guide().find(noFix), std::string::npos) << noFix;
}

// The status line's examples are what the dialog writes for those figures,
// and its questions and warnings of slipped readings are the dialog's.
TEST(GuideTest, ShowsTheStatusLinesAsTheDialogWritesThem) {
  const ErrorEllipse ellipse{125.0, 52.0, 58.0, 58.0};
  // The same fix uncorrected: its ellipse holds the allowance for the fixed errors.
  const ErrorEllipse uncorrected{395.0, 164.0, 58.0, 58.0};
  const ReadingSlip purpleTens =
      SlipOf(Pattern::Purple, SlipKind::TenLanes, +1, "1A 61.685", "1A 51.685");
  const ReadingSlip greenLane =
      SlipOf(Pattern::Green, SlipKind::Lane, -1, "2C 40.088", "2C 41.088");
  const ReadingSlip greenZone =
      SlipOf(Pattern::Green, SlipKind::Zone, +1, "1D 30.748", "1C 30.748");
  const ReadingSlip purpleLane =
      SlipOf(Pattern::Purple, SlipKind::Lane, -1, "1A 50.615", "1A 51.615");
  const std::vector<CalculationResult::Alternative> purpleAbout = {{purpleLane, {}, 640.0}};
  const std::vector<CalculationResult::Alternative> greenAbout = {{greenZone, {}, 14'812.0}};
  const std::vector<CalculationResult::Alternative> crossingAbout = {
      {std::nullopt, {3353.709, 608.872}, 137'210.0, true}};
  CorrectionAt fromMarks;
  fromMarks.applies = true;
  fromMarks.red = 0.12;
  fromMarks.green = -0.05;
  fromMarks.knownMarks = 8;
  fromMarks.nearestKm = 4.0;
  CorrectionAt byHand = fromMarks;
  byHand.byHand = true;
  const std::string lines[] = {
      UncertaintyText(ellipse, false),
      UncertaintyText(uncorrected, true),
      OtherCrossingText(41.1, "56:13.212", "15:26.030"),
      ", " + std::string(kWeakCrossingText),
      ", " + BeforeStartText({Pattern::Purple, 0.097}),
      CorrectedText(purpleTens),
      FarFixText(28.0),
      SlipQuestion(purpleTens, std::nullopt),
      SlipQuestion(greenLane, 0.392),
      SlipQuestion(greenZone, std::nullopt, purpleAbout),
      AlternativesText(greenAbout),
      AlternativesText(crossingAbout),
      SlipSuggestion(purpleTens),
      CorrectedStatusText(fromMarks, true, true, false, false),
      CorrectedStatusText(fromMarks, true, true, false, true),
      CorrectedStatusText(byHand, true, true, false, false),
      KnownMarksReadText(8, 1),
      WayText("fixet", {6019.0, 245.2, 2.35, -0.40, 0.12}),
      KnownMarksReadingText(1200, false),
      KnownMarksReadingText(1200, true),
      KnownMarksTakenText("kendte.csv", 1200, 3, false),
      KnownMarksTakenText("kendte.csv", 1200, 3, true),
  };
  for (const std::string& line : lines)
    EXPECT_NE(Guide().find(AsHtml(line)), std::string::npos) << AsHtml(line);
}

// Every state of the GPS that the status line can say.
TEST(GuideTest, NamesEveryStateOfTheGps) {
  GpsStatus fix;
  fix.state = GpsState::Fix;
  fix.satellitesUsed = 9;
  fix.hdop = 0.9;
  std::vector<GpsStatus> states = {fix};
  for (const GpsState state : {GpsState::Connecting, GpsState::NoFix, GpsState::Silent,
                               GpsState::NotAnswering, GpsState::OutsideCoverage}) {
    GpsStatus status;
    status.state = state;
    states.push_back(status);
  }
  for (const GpsStatus& status : states)
    EXPECT_NE(Guide().find(AsHtml(GpsStatusText(status))), std::string::npos)
        << GpsStatusText(status);
}

TEST(GuideTest, NamesTheChainsAndPairsAsTheDialogShowsThem) {
  for (const ChainId chain : {Chain7B, Chain10B, Chain0A, Chain9B})
    EXPECT_NE(Guide().find(ChainName(chain)), std::string::npos) << ChainName(chain);
  for (const PatternPair pair : {RedGreen, RedPurple, GreenPurple})
    EXPECT_NE(Guide().find(PairName(pair)), std::string::npos) << PairName(pair);
}

// ValidatePositionText's kind for the latitude field.
constexpr int kLatitudeField = 0;

// Each row of the table of positions: typed, then shown.
TEST(GuideTest, PositionExamplesAreWhatTheFieldShows) {
  const std::string table = Table("positionsformer");
  const std::regex row(
      R"re(<tr><td><code>([^<]*)</code></td><td><code>([^<]*)</code></td></tr>)re");
  int rows = 0;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row);
       it != std::sregex_iterator(); ++it, ++rows) {
    const std::string typed = (*it)[1];
    int valid = 0;
    EXPECT_EQ(ValidatePositionText(typed, kLatitudeField, valid), (*it)[2].str()) << typed;
    EXPECT_EQ(valid, 1) << typed;
  }
  EXPECT_GT(rows, 0) << "no table of positions";
}

// Each row of the table of refused positions is refused as a latitude.
TEST(GuideTest, RefusedPositionsAreRefused) {
  const std::string table = Table("positionsafvist");
  const std::regex row(R"re(<tr><td><code>([^<]*)</code></td>)re");
  int rows = 0;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row);
       it != std::sregex_iterator(); ++it, ++rows) {
    const std::string typed = (*it)[1];
    int valid = 1;
    ValidatePositionText(typed, kLatitudeField, valid);
    EXPECT_EQ(valid, 0) << typed;
  }
  EXPECT_GT(rows, 0) << "no table of refused positions";
}

// Each row of the table of readings: typed, the field's colour, then shown.
TEST(GuideTest, ReadingExamplesAreWhatTheFieldShows) {
  const std::string table = Table("aflaesningsformer");
  const std::regex row(
      R"re(<tr><td><code>([^<]*)</code></td><td class="(red|green|purple)">[^<]*</td><td><code>([^<]*)</code>)re");
  int rows = 0;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row);
       it != std::sregex_iterator(); ++it, ++rows) {
    const std::string typed = (*it)[1];
    const std::string colour = (*it)[2];
    const Pattern pattern = colour == "red"     ? Pattern::Red
                            : colour == "green" ? Pattern::Green
                                                : Pattern::Purple;
    int valid = 0;
    EXPECT_EQ(NormalizeReading(typed, pattern, valid), (*it)[3].str()) << typed << " " << colour;
    EXPECT_EQ(valid, 1) << typed << " " << colour;
  }
  EXPECT_GT(rows, 0) << "no table of readings";
}

// The guide is opened from disk, perhaps with no network: it loads nothing
// and links only to its own sections.
TEST(GuideTest, StandsAlone) {
  const std::string& guide = Guide();
  for (const std::string_view outside : {"http:", "https:", "src=", "<link", "url(", "@import"})
    EXPECT_EQ(guide.find(outside), std::string::npos) << outside;

  std::set<std::string> ids;
  const std::regex id(R"re(\bid="([^"]*)")re");
  for (auto it = std::sregex_iterator(guide.begin(), guide.end(), id); it != std::sregex_iterator();
       ++it)
    ids.insert((*it)[1]);
  const std::regex link(R"re(\bhref="([^"]*)")re");
  for (auto it = std::sregex_iterator(guide.begin(), guide.end(), link);
       it != std::sregex_iterator(); ++it) {
    const std::string target = (*it)[1];
    ASSERT_FALSE(target.empty());
    EXPECT_EQ(target[0], '#') << target;
    EXPECT_EQ(ids.count(target.substr(1)), 1u) << target;
  }
}

}  // namespace
}  // namespace skerrit
