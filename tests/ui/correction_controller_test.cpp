// The controller's correction of the fixed errors: known marks from a file
// and hand corrections, applied at "&Udregn" and said in the status line.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/ui/recording_binding.h"
#include "ui/dialog/fix_dialog.h"

namespace skerrit {
namespace {

using testing::RecordingBinding;

// Ten "7B" marks near 55:40 N 10:50 E whose readings carry fixed errors of
// +0.10 (red), -0.05 (green) and +0.02 (purple) lanes; K2 lies at
// 55:39.927 N 10:48.788 E.
const std::string kKnownMarks =
    std::string(SKERRIT_SOURCE_DIR) + "/tests/convert/data/known_marks.csv";
const std::string kMinus = "\xE2\x88\x92";  // U+2212

class CorrectionControllerTest : public ::testing::Test {
 protected:
  void Type(ControlId control, const std::string& text) { window.controls[control] = text; }
  const std::string& Shown(ControlId control) { return window.controls[control]; }

  // The readings noted at K2, with K2's neighbourhood as the approximate position.
  void TypeK2Readings() {
    Type(ControlId::Chain, "7B");
    Type(ControlId::ApproxLat, "55:40");
    Type(ControlId::ApproxLon, "10:50");
    Type(ControlId::Red, "1D 2.464");
    Type(ControlId::Green, "1B 45.679");
    Type(ControlId::Purple, "1A 51.309");
  }

  RecordingBinding window;
  CFixDlg dialog{window};
};

TEST_F(CorrectionControllerTest, KnownMarksPutTheFixWhereTheMarkLiesAndSaySo) {
  TypeK2Readings();
  dialog.OnCalculate();
  EXPECT_EQ(Shown(ControlId::FixLon), "10:48.871");  // the theoretical lattice's, 90 m off
  EXPECT_EQ(dialog.m_status.find("Korrigeret"), std::string::npos) << dialog.m_status;

  ASSERT_EQ(dialog.FixedErrors().LoadKnownMarks(kKnownMarks), std::nullopt);
  EXPECT_EQ(dialog.FixedErrors().KnownMarkCount(), 10u);
  EXPECT_EQ(dialog.FixedErrors().KnownMarksLeftOut(), 0u);
  EXPECT_EQ(dialog.UsedKnownMarks().size(), 10u);
  dialog.OnCalculate();
  EXPECT_EQ(Shown(ControlId::FixLat), "55:39.927");
  EXPECT_EQ(Shown(ControlId::FixLon), "10:48.788");
  // The pair's red and green and the third reading: all three typed are
  // corrected. The nearest known mark is K2, under the fix, not one near the
  // approximate position 1.3 km away.
  const std::string status = dialog.m_status;
  EXPECT_EQ(status.substr(status.find('\n') + 1),
            "Korrigeret: rød " + kMinus + "0.10, grøn +0.05, violet " + kMinus +
                "0.02 (10 kendte mærker, nærmeste under 1 km, kriging)");
  EXPECT_TRUE(status.starts_with("Usikkerhed ±")) << status;

  // "Slet" clears what the status line said of it; the correction stays.
  dialog.OnClear();
  EXPECT_EQ(dialog.m_status, "");
  EXPECT_TRUE(dialog.FixedErrors().Any());
  // "Fjern" takes it away.
  dialog.FixedErrors().Clear();
  TypeK2Readings();
  dialog.OnCalculate();
  EXPECT_EQ(Shown(ControlId::FixLon), "10:48.871");
  EXPECT_TRUE(dialog.UsedKnownMarks().empty());
}

// Known marks are read on a thread of their own, built with the hand
// corrections of the time; a hand correction typed meanwhile is kept once
// they are taken, built with them apart, the calibration read in use until
// then; a build that a later change overtook is not taken; and a file
// refused meanwhile changes nothing.
TEST_F(CorrectionControllerTest, KnownMarksReadApartKeepAHandCorrectionTypedMeanwhile) {
  CorrectionSetting& setting = dialog.FixedErrors();
  CorrectionSetting::LoadedKnownMarks loaded =
      CorrectionSetting::ReadKnownMarks(kKnownMarks, setting.HandCorrections());
  ASSERT_EQ(loaded.refused, std::nullopt);
  ASSERT_EQ(setting.SetHandCorrection(Chain10B, {"-0.10", "", ""}), std::nullopt);
  EXPECT_FALSE(setting.BuildPending());  // no known marks yet: built at once
  ASSERT_EQ(setting.TakeKnownMarks(std::move(loaded)), std::nullopt);
  EXPECT_EQ(setting.KnownMarkCount(), 10u);
  EXPECT_EQ(setting.Current().UsedMarks().size(), 10u);
  const GeoPosition farAway = {57 * 60.0, 8 * 60.0};
  EXPECT_FALSE(setting.Current().At(Chain10B, farAway).applies);
  ASSERT_TRUE(setting.BuildPending());

  CorrectionSetting::CalibrationBuild first = setting.PendingBuild();
  CorrectionSetting::Build(first);
  ASSERT_EQ(setting.SetHandCorrection(Chain10B, {"-0.20", "", ""}), std::nullopt);
  CorrectionSetting::CalibrationBuild second = setting.PendingBuild();
  CorrectionSetting::Build(second);
  EXPECT_FALSE(setting.TakeBuild(std::move(first)));
  EXPECT_FALSE(setting.Current().At(Chain10B, farAway).applies);
  ASSERT_TRUE(setting.TakeBuild(std::move(second)));
  EXPECT_FALSE(setting.BuildPending());
  const CorrectionAt byHand = setting.Current().At(Chain10B, farAway);
  EXPECT_TRUE(byHand.byHand);
  EXPECT_EQ(byHand.red, -0.20);
  EXPECT_EQ(setting.Current().UsedMarks().size(), 10u);

  EXPECT_TRUE(setting.TakeKnownMarks(CorrectionSetting::ReadKnownMarks("/no/such/marks.csv", {})));
  EXPECT_EQ(setting.KnownMarkCount(), 10u);
  EXPECT_TRUE(setting.KnownFile().ends_with("known_marks.csv"));
}

TEST_F(CorrectionControllerTest, AHandCorrectionIsAddedToTheTypedReadings) {
  ASSERT_EQ(dialog.FixedErrors().SetHandCorrection(Chain7B, {"-0,10", "+0.05", ""}), std::nullopt);
  Type(ControlId::Chain, "7B");
  Type(ControlId::ApproxLat, "55:40");
  Type(ControlId::ApproxLon, "10:50");
  Type(ControlId::Red, "1D 2.464");
  Type(ControlId::Green, "1B 45.679");
  dialog.OnCalculate();
  EXPECT_EQ(Shown(ControlId::FixLat), "55:39.927");
  EXPECT_EQ(Shown(ControlId::FixLon), "10:48.788");
  EXPECT_EQ(dialog.m_status.substr(dialog.m_status.find('\n') + 1),
            "Korrigeret: rød " + kMinus + "0.10, grøn +0.05 (fast rettelse)");
  EXPECT_EQ(dialog.FixedErrors().HandTexts(Chain7B).red, "-0.10");
  EXPECT_EQ(dialog.FixedErrors().HandTexts(Chain10B).red, "");
  // Purple typed as well: the correction gives none for it, so it is not named.
  Type(ControlId::Purple, "1A 51.309");
  dialog.OnCalculate();
  EXPECT_EQ(dialog.m_status.find("violet"), std::string::npos) << dialog.m_status;
  EXPECT_NE(dialog.m_status.find("grøn +0.05 (fast rettelse)"), std::string::npos)
      << dialog.m_status;
  Type(ControlId::Purple, "");

  // Another chain is not corrected by it.
  Type(ControlId::Chain, "10B");
  Type(ControlId::ApproxLat, "58:30");
  Type(ControlId::ApproxLon, "11:00");
  Type(ControlId::Red, "1B 12.549");
  Type(ControlId::Green, "1A 41.066");
  dialog.OnCalculate();
  EXPECT_EQ(dialog.m_status.find("Korrigeret"), std::string::npos) << dialog.m_status;
}

// South of the "7B" master the lattice's purple is 1A 50.053; a receiver
// reading 0.15 lane low there shows less than the pattern's first lane,
// which no field takes. The field stays empty and the status line says why;
// "&Udregn" again fixes the position from the two readings shown.
TEST_F(CorrectionControllerTest, AReadingBeforeItsPatternsStartIsSaidNotShown) {
  ASSERT_EQ(dialog.FixedErrors().SetHandCorrection(Chain7B, {"", "", "+0.15"}), std::nullopt);
  Type(ControlId::Chain, "7B");
  Type(ControlId::ApproxLat, "55:38.146");
  Type(ControlId::ApproxLon, "10:42.746");
  dialog.OnCalculate();
  EXPECT_EQ(Shown(ControlId::Red), "1C 23.773");
  EXPECT_EQ(Shown(ControlId::Purple), "");
  const std::string status = dialog.m_status;
  EXPECT_EQ(status.substr(0, status.find('\n')),
            "Usikkerhed ±112 m (95 %), skæring 60°, violet 0.097 lane før mønstrets start, ikke "
            "skrevet");
  EXPECT_EQ(status.find("Passer bedre"), std::string::npos) << status;

  dialog.OnCalculate();
  EXPECT_EQ(Shown(ControlId::FixLat), "55:38.146");
  EXPECT_EQ(Shown(ControlId::FixLon), "10:42.746");
}

TEST_F(CorrectionControllerTest, RefusesATextThatIsNoCorrectionAndKeepsTheOneBefore) {
  ASSERT_EQ(dialog.FixedErrors().SetHandCorrection(Chain7B, {"0.1", "", ""}), std::nullopt);
  EXPECT_EQ(dialog.FixedErrors().SetHandCorrection(Chain7B, {"0.2", "1,5", ""}), Pattern::Green);
  EXPECT_EQ(dialog.FixedErrors().SetHandCorrection(Chain7B, {"0.2", "", "x"}), Pattern::Purple);
  EXPECT_EQ(dialog.FixedErrors().HandTexts(Chain7B).red, "+0.10");
  // "0A" has no purple pattern: its text is not read.
  EXPECT_EQ(dialog.FixedErrors().SetHandCorrection(Chain0A, {"0.2", "", "x"}), std::nullopt);
  // All three empty: no hand correction left.
  ASSERT_EQ(dialog.FixedErrors().SetHandCorrection(Chain7B, {"", "", ""}), std::nullopt);
  EXPECT_EQ(dialog.FixedErrors().HandTexts(Chain7B).red, "");
}

TEST_F(CorrectionControllerTest, AFileThatCannotBeUsedIsRefusedWithItsReason) {
  ASSERT_EQ(dialog.FixedErrors().LoadKnownMarks(kKnownMarks), std::nullopt);
  const std::string path = (std::filesystem::temp_directory_path() / "skerrit_bad_known.csv");
  std::ofstream(path)
      << "chain,red,lat,lon\n7B,1D 2.464,55:39.927,10:48.788\n7B,1D 2.464,55:39,30\n";
  const auto refused = dialog.FixedErrors().LoadKnownMarks(path);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->danish, path + ":3: lon: Position skal være imellem 1:00.00 og 20:00.00");
  EXPECT_EQ(refused->english, refused->danish);
  // The reader's reasons in the windows' Danish, and in the command line's English.
  std::ofstream(path) << "chain,red\n7B,\"A 2\n";
  const auto unclosed = dialog.FixedErrors().LoadKnownMarks(path);
  ASSERT_TRUE(unclosed);
  EXPECT_EQ(unclosed->danish, path + ": linje 2: et felt i anførselstegn lukkes ikke");
  EXPECT_EQ(unclosed->english, path + ": line 2: a quoted field is not closed");
  // A file without a single mark would correct nothing.
  for (const std::string text :
       {"chain,red,lat,lon\n", "<gpx><rte><rtept lat=\"55.5\" lon=\"10.9\"/></rte></gpx>\n"}) {
    std::ofstream(path) << text;
    const auto empty = dialog.FixedErrors().LoadKnownMarks(path);
    ASSERT_TRUE(empty) << text;
    EXPECT_EQ(empty->danish, path + ": ingen kendte mærker");
    EXPECT_EQ(empty->english, path + ": no known marks");
  }
  std::filesystem::remove(path);
  const auto missing = dialog.FixedErrors().LoadKnownMarks(path);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->danish, path + ": kan ikke åbnes: " + std::strerror(ENOENT));
  EXPECT_EQ(missing->english, path + ": cannot open: " + std::strerror(ENOENT));
  // The marks before stay.
  EXPECT_EQ(dialog.FixedErrors().KnownFile(), kKnownMarks);
  EXPECT_EQ(dialog.FixedErrors().KnownMarkCount(), 10u);
}

}  // namespace
}  // namespace skerrit
