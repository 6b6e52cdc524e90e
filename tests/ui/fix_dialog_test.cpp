// The dialog's controller over a recording binding: the field tests, the two
// directions of Calculate, "Slet" and the WGS84 shift.
#include "ui/dialog/fix_dialog.h"

#include "datum/fixed_shift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/ui/recording_binding.h"
#include "text/angle_text.h"
#include "text/field_rules.h"

namespace skerrit {
namespace {

using testing::RecordingBinding;
using Log = std::vector<std::string>;

std::string FocusEntry(ControlId control) {
  return "focus " + std::to_string(static_cast<int>(control));
}

class FixDialogTest : public ::testing::Test {
 protected:
  void Type(ControlId control, const std::string& text) { window.controls[control] = text; }
  const std::string& Shown(ControlId control) { return window.controls[control]; }

  // Types readings with no position fix: Calculate then converts the position.
  void TypePosition(const std::string& chain, const std::string& lat, const std::string& lon) {
    Type(ControlId::Chain, chain);
    Type(ControlId::ApproxLat, lat);
    Type(ControlId::ApproxLon, lon);
  }

  RecordingBinding window;
  CFixDlg dialog{window};
};

struct FocusLossCase {
  ControlId field;
  void (CFixDlg::*handler)();
  std::string typed;
  bool accepted;
  std::string member;  // the member afterwards: standard form or reset value
  std::string warning;
};

// A text of the dialog's with each '~' a no-break space, which keeps a
// reading or a position on one line of a label.
std::string OneLine(std::string_view text) {
  std::string shown;
  for (const char c : text)
    shown += c == '~' ? std::string("\xC2\xA0") : std::string(1, c);
  return shown;
}

const std::string kLatWarning = "Position skal være imellem 40:00.00 og 70:00.00";
const std::string kLonWarning = "Position skal være imellem 1:00.00 og 20:00.00";

TEST_F(FixDialogTest, FocusLossTestsEachField) {
  const auto lat = &CFixDlg::OnKillFocusApproxLat;
  const auto lon = &CFixDlg::OnKillFocusApproxLon;
  const auto red = &CFixDlg::OnKillFocusRed;
  const auto green = &CFixDlg::OnKillFocusGreen;
  const auto purple = &CFixDlg::OnKillFocusPurple;
  const std::vector<FocusLossCase> cases = {
      {ControlId::ApproxLat, lat, "40:00.000", true, "40:00.000", ""},
      {ControlId::ApproxLat, lat, "70:00.000", true, "70:00.000", ""},
      {ControlId::ApproxLat, lat, "56:5,5", true, "56:05.500", ""},
      {ControlId::ApproxLat, lat, "39:59.999", false, "56:00.000", kLatWarning},
      {ControlId::ApproxLat, lat, "70:00.001", false, "56:00.000", kLatWarning},
      {ControlId::ApproxLat, lat, "", false, "56:00.000", kLatWarning},
      {ControlId::ApproxLon, lon, "1:00.000", true, "1:00.000", ""},
      {ControlId::ApproxLon, lon, "20:00.000", true, "20:00.000", ""},
      {ControlId::ApproxLon, lon, "0:59.999", false, "12:00.000", kLonWarning},
      {ControlId::ApproxLon, lon, "20:00.001", false, "12:00.000", kLonWarning},
      {ControlId::Red, red, "c 5,5", true, "1C 5.500", ""},
      {ControlId::Red, red, "", true, "", ""},
      {ControlId::Red, red, "1C 24", false, "", "Skal være imellem A 00,01 og J 23,99"},
      {ControlId::Green, green, "2b 40,5", true, "2B 40.500", ""},
      {ControlId::Green, green, "1C 5", false, "", "Skal være imellem A 30,00 og J 47,99"},
      {ControlId::Purple, purple, "2J 79,999", true, "2J 79.999", ""},
      {ControlId::Purple, purple, "k 60", false, "", "Skal være imellem A 50,00 og J 79,99"},
  };
  for (const FocusLossCase& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\" into " + std::to_string(static_cast<int>(c.field)));
    RecordingBinding fieldWindow;
    CFixDlg fieldDialog(fieldWindow);
    fieldWindow.controls[c.field] = c.typed;
    (fieldDialog.*c.handler)();
    const ExchangeRow& row =
        *std::find_if(kExchangeRows.begin(), kExchangeRows.end(),
                      [&c](const ExchangeRow& r) { return r.control == c.field; });
    EXPECT_EQ(fieldDialog.*row.member, c.member);
    if (c.accepted) {
      EXPECT_EQ(fieldWindow.log, (Log{"read", "show"}));
      EXPECT_EQ(fieldWindow.controls[c.field], c.member);
    } else {
      EXPECT_EQ(fieldWindow.log, (Log{"read", "warn " + c.warning, FocusEntry(c.field)}));
      EXPECT_EQ(fieldWindow.controls[c.field], c.typed) << "the typed text stays visible";
    }
  }
}

TEST_F(FixDialogTest, RefusedFieldGetsItsTypedTextBackAtTheNextRead) {
  Type(ControlId::ApproxLat, "39:00");
  dialog.OnKillFocusApproxLat();
  ASSERT_EQ(dialog.m_approxLat, "56:00.000");
  // "Slet" shows without reading first: the reset value reaches the field.
  dialog.OnClear();
  EXPECT_EQ(Shown(ControlId::ApproxLat), "56:00.000");
}

TEST_F(FixDialogTest, OpensWithTheInitialTexts) {
  dialog.OnInitDialog();
  EXPECT_EQ(window.log, (Log{"show"}));
  EXPECT_EQ(Shown(ControlId::Chain), "7B");
  EXPECT_EQ(Shown(ControlId::ApproxLat), "56:00.000");
  EXPECT_EQ(Shown(ControlId::ApproxLon), "12:00.000");
  for (ControlId empty : {ControlId::Red, ControlId::Green, ControlId::Purple, ControlId::PairName,
                          ControlId::FixLat, ControlId::FixLon})
    EXPECT_EQ(Shown(empty), "");
}

TEST_F(FixDialogTest, CalculateWithoutReadingsGivesTheReadingsOfThePosition) {
  TypePosition("7B", "56:00.000", "11:00.000");
  Type(ControlId::FixLat, "55:00.000");
  Type(ControlId::FixLon, "11:00.000");
  dialog.OnCalculate();
  EXPECT_EQ(Shown(ControlId::Red), "1B 22.149");
  EXPECT_EQ(Shown(ControlId::Green), "1A 32.087");
  EXPECT_EQ(Shown(ControlId::Purple), "1B 57.099");
  EXPECT_EQ(Shown(ControlId::PairName), "Rød/Violet");
  EXPECT_EQ(Shown(ControlId::FixLat), "");
  EXPECT_EQ(Shown(ControlId::FixLon), "");
  EXPECT_EQ(window.log, (Log{"read", "show"})) << "the WGS84 button keeps its state";
}

// The readings of 56:00.000 N 11:00.000 E on chain 7B, fixed from a start
// five minutes off; typed loosely, since Calculate normalises them itself.
TEST_F(FixDialogTest, CalculateWithReadingsFindsTheirPosition) {
  struct PairCase {
    std::string red, green, purple, pairName;
  };
  const std::vector<PairCase> cases = {
      {"1b 22,149", "1a 32,087", "", "Rød/Grøn"},
      {"1b 22,149", "", "1b 57,099", "Rød/Violet"},
      {"", "1a 32,087", "1b 57,099", "Grøn/Violet"},
      {"1b 22,149", "1a 32,087", "1b 57,099", ""},  // chosen by the engine
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE("red \"" + c.red + "\" green \"" + c.green + "\" purple \"" + c.purple + "\"");
    RecordingBinding fixWindow;
    CFixDlg fixDialog(fixWindow);
    fixWindow.controls[ControlId::ApproxLat] = "56:05.000";
    fixWindow.controls[ControlId::ApproxLon] = "11:05.000";
    fixWindow.controls[ControlId::Red] = c.red;
    fixWindow.controls[ControlId::Green] = c.green;
    fixWindow.controls[ControlId::Purple] = c.purple;
    fixDialog.OnCalculate();
    EXPECT_NEAR(ParseAngleText(fixWindow.controls[ControlId::FixLat]), 3360.0, 0.0015);
    EXPECT_NEAR(ParseAngleText(fixWindow.controls[ControlId::FixLon]), 660.0, 0.0015);
    if (!c.red.empty()) {
      EXPECT_EQ(fixWindow.controls[ControlId::Red], "1B 22.149");
    }
    if (c.pairName.empty()) {
      EXPECT_FALSE(fixWindow.controls[ControlId::PairName].empty());
    } else {
      EXPECT_EQ(fixWindow.controls[ControlId::PairName], c.pairName);
    }
    EXPECT_TRUE(fixWindow.wgs84Enabled);
    EXPECT_EQ(fixWindow.log.back(), "show");
  }
}

TEST_F(FixDialogTest, CalculateWithOneReadingAsksForTwo) {
  for (ControlId only : {ControlId::Red, ControlId::Green, ControlId::Purple}) {
    RecordingBinding oneWindow;
    CFixDlg oneDialog(oneWindow);
    oneWindow.controls[only] = only == ControlId::Red     ? "1B 22.149"
                               : only == ControlId::Green ? "1A 32.087"
                                                          : "1B 57.099";
    oneDialog.OnCalculate();
    EXPECT_EQ(oneWindow.log,
              (Log{"read", "warn Skal være minst 2 kæder", FocusEntry(ControlId::Red)}))
        << "focus goes to red whichever reading is present";
    EXPECT_EQ(oneDialog.m_pairName, "");
    EXPECT_EQ(oneDialog.m_fixLat, "");
  }
}

TEST_F(FixDialogTest, ChainZeroAShowsRedGreenAndNoPurple) {
  TypePosition("0A", "56:00.000", "11:00.000");
  dialog.OnCalculate();
  EXPECT_EQ(Shown(ControlId::PairName), "Rød/Grøn");
  EXPECT_EQ(Shown(ControlId::Purple), "");
  EXPECT_FALSE(Shown(ControlId::Red).empty());
  EXPECT_FALSE(Shown(ControlId::Green).empty());

  // Back as a fix from those two readings. Their thousandths of a lane are
  // rounded, which moves the fix by up to a few thousandths of a minute here.
  Type(ControlId::ApproxLat, "56:05.000");
  Type(ControlId::ApproxLon, "11:05.000");
  dialog.OnCalculate();
  EXPECT_NEAR(ParseAngleText(Shown(ControlId::FixLat)), 3360.0, 0.005);
  EXPECT_NEAR(ParseAngleText(Shown(ControlId::FixLon)), 660.0, 0.005);
  EXPECT_EQ(Shown(ControlId::PairName), "Rød/Grøn");
}

TEST_F(FixDialogTest, FailedFixKeepsTheLastPositionAndTheButton) {
  // Chain 0A has no purple pattern, so a red-purple fix cannot succeed.
  Type(ControlId::Chain, "0A");
  Type(ControlId::Red, "1B 22.149");
  Type(ControlId::Purple, "1B 57.099");
  Type(ControlId::FixLat, "55:00.000");
  Type(ControlId::FixLon, "10:00.000");
  window.wgs84Enabled = true;
  dialog.OnCalculate();
  EXPECT_EQ(window.log, (Log{"read", "warn Kan ikke finde position!", "show"}));
  EXPECT_EQ(dialog.m_status, "Kan ikke finde position!\nPositionen er fra sidste udregning");
  EXPECT_EQ(Shown(ControlId::FixLat), "55:00.000");
  EXPECT_EQ(Shown(ControlId::FixLon), "10:00.000");
  EXPECT_TRUE(window.wgs84Enabled);
  EXPECT_EQ(Shown(ControlId::PairName), "Rød/Grøn");
  EXPECT_EQ(Shown(ControlId::Purple), "");
}

TEST_F(FixDialogTest, Wgs84ShiftsOnceThenDisablesItself) {
  dialog.m_fixLat = "56:00.000";
  dialog.m_fixLon = "12:00.000";
  window.wgs84Enabled = true;
  dialog.OnWgs84();
  EXPECT_EQ(Shown(ControlId::FixLat), "55:59.964");
  EXPECT_EQ(Shown(ControlId::FixLon), "11:59.924");
  EXPECT_EQ(window.log, (Log{"wgs84 off", "show"}));
}

TEST_F(FixDialogTest, Wgs84WithoutAFixOnlyShows) {
  dialog.m_fixLat = "56:00.000";  // one of the two is not enough
  window.wgs84Enabled = true;
  dialog.OnWgs84();
  EXPECT_EQ(window.log, (Log{"show"}));
  EXPECT_EQ(Shown(ControlId::FixLat), "56:00.000");
  EXPECT_TRUE(window.wgs84Enabled);
}

TEST_F(FixDialogTest, ClearEmptiesReadingsAndFixButKeepsTheRest) {
  dialog.m_chain = "9B";
  dialog.m_approxLat = "57:00.000";
  dialog.m_red = "1B 22.149";
  dialog.m_green = "1A 32.087";
  dialog.m_purple = "1B 57.099";
  dialog.m_pairName = "Rød/Violet";
  dialog.m_fixLat = "56:00.000";
  dialog.m_fixLon = "11:00.000";
  Type(ControlId::Chain, "10B");  // picked since the last read: gives way
  dialog.OnClear();
  EXPECT_EQ(window.log, (Log{"wgs84 off", "show"}));
  EXPECT_EQ(Shown(ControlId::Chain), "9B");
  EXPECT_EQ(Shown(ControlId::ApproxLat), "57:00.000");
  EXPECT_EQ(Shown(ControlId::PairName), "Rød/Violet");
  for (ControlId empty :
       {ControlId::Red, ControlId::Green, ControlId::Purple, ControlId::FixLat, ControlId::FixLon})
    EXPECT_EQ(Shown(empty), "");
}

// A latitude of 100 degrees or more has ten characters, one more than its
// field takes: every read fails there until the text is replaced.
TEST_F(FixDialogTest, LongFixTextMakesReadsFailUntilReplaced) {
  dialog.m_fixLat = "100:00.036";
  dialog.m_fixLon = "12:00.076";
  dialog.OnWgs84();
  ASSERT_EQ(Shown(ControlId::FixLat), "100:00.000");
  Type(ControlId::FixLon, "13:00.000");  // after the failing row: not read
  window.log.clear();

  EXPECT_FALSE(dialog.OnOK());
  EXPECT_EQ(window.log, (Log{"read", "warn Please enter no more than 9 characters.",
                             FocusEntry(ControlId::FixLat)}));
  EXPECT_EQ(dialog.m_fixLon, "12:00.000");

  // A field test still goes on with the members as the read left them.
  window.log.clear();
  Type(ControlId::Red, "c 5,5");
  dialog.OnKillFocusRed();
  EXPECT_EQ(window.log, (Log{"read", "warn Please enter no more than 9 characters.",
                             FocusEntry(ControlId::FixLat), "show"}));

  dialog.OnClear();
  EXPECT_TRUE(dialog.OnOK());
}

// "Ærø 56:00" is 9 characters in 11 bytes: at the limit of 9 that the window
// counts in characters.
TEST_F(FixDialogTest, TheLimitCountsCharactersNotBytes) {
  struct LimitCase {
    std::string typed;
    bool read;
    Log log;
  };
  const std::vector<LimitCase> cases = {
      {"Ærø 56:00", true, {"read"}},
      {"Ærø 56:000",
       false,
       {"read", "warn Please enter no more than 9 characters.", FocusEntry(ControlId::ApproxLat)}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.typed);
    RecordingBinding fieldWindow;
    CFixDlg fieldDialog(fieldWindow);
    fieldWindow.controls[ControlId::ApproxLat] = c.typed;
    EXPECT_EQ(fieldDialog.OnOK(), c.read);
    EXPECT_EQ(fieldWindow.log, c.log);
  }
}

TEST_F(FixDialogTest, LimitMessageNamesTheLimit) {
  EXPECT_EQ(LimitMessage(9), "Please enter no more than 9 characters.");
  EXPECT_EQ(LimitMessage(12), "Please enter no more than 12 characters.");
}

// Calculate tests the texts itself: from the keyboard no field loses the focus.
TEST_F(FixDialogTest, CalculateStopsAtTheFirstRefusedFieldInTabOrder) {
  struct RefusedCase {
    ControlId field;
    std::string typed, warning, reset;
  };
  const std::vector<RefusedCase> cases = {
      {ControlId::ApproxLat, "39:00", kLatWarning, "56:00.000"},
      {ControlId::ApproxLon, "21", kLonWarning, "12:00.000"},
      {ControlId::Red, "1C 24", "Skal være imellem A 00,01 og J 23,99", ""},
      {ControlId::Green, "5", "Skal være imellem A 30,00 og J 47,99", ""},
      {ControlId::Purple, "1A 40", "Skal være imellem A 50,00 og J 79,99", ""},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\" into " + std::to_string(static_cast<int>(c.field)));
    RecordingBinding keyWindow;
    CFixDlg keyDialog(keyWindow);
    keyWindow.controls[ControlId::ApproxLat] = "56:5";
    keyWindow.controls[ControlId::Red] = "1b 22,149";
    keyWindow.controls[ControlId::Green] = "1a 32,087";
    keyWindow.controls[ControlId::Purple] = "purple";  // refused too, but later in tab order
    keyWindow.controls[c.field] = c.typed;
    keyDialog.OnCalculate();
    EXPECT_EQ(keyWindow.log, (Log{"read", "warn " + c.warning, FocusEntry(c.field)}));
    EXPECT_EQ(keyWindow.controls[c.field], c.typed);
    EXPECT_EQ(keyDialog.m_fixLat, "") << "no engine call";
    const ExchangeRow& row =
        *std::find_if(kExchangeRows.begin(), kExchangeRows.end(),
                      [&c](const ExchangeRow& r) { return r.control == c.field; });
    EXPECT_EQ(keyDialog.*row.member, c.reset);
  }
}

TEST_F(FixDialogTest, CalculateShowsTheStandardFormOfWhatWasTyped) {
  Type(ControlId::ApproxLat, "56:5");
  Type(ControlId::ApproxLon, "11:5");
  Type(ControlId::Red, "1b 22,149");
  Type(ControlId::Green, "1a 32,087");
  dialog.OnCalculate();
  EXPECT_EQ(Shown(ControlId::ApproxLat), "56:05.000");
  EXPECT_EQ(Shown(ControlId::ApproxLon), "11:05.000");
  EXPECT_EQ(Shown(ControlId::Red), "1B 22.149");
  EXPECT_EQ(Shown(ControlId::Green), "1A 32.087");
  EXPECT_NEAR(ParseAngleText(Shown(ControlId::FixLat)), 3360.0, 0.0015);
}

// The status line follows what the fields show: the figures of the last
// calculation, the other crossing shifted with the fix, nothing after "Slet".
TEST_F(FixDialogTest, StatusLineDescribesWhatIsShown) {
  TypePosition("7B", "56:00", "11:00");
  dialog.OnCalculate();
  EXPECT_EQ(dialog.m_status, "Usikkerhed ±222 m (95 %, uden korrektion), skæring 80°");

  TypePosition("0A", "56:32", "15:03");
  Type(ControlId::Red, "1A 5.808");
  Type(ControlId::Green, "1C 41.611");
  Type(ControlId::Purple, "");
  dialog.OnCalculate();
  const std::string other_line = dialog.m_status.substr(dialog.m_status.find('\n') + 1);
  ASSERT_EQ(other_line.rfind("Anden skæring 41 km: ", 0), 0u) << dialog.m_status;
  const std::string other_lat = other_line.substr(other_line.find(": ") + 2, 9);
  EXPECT_EQ(other_line.substr(other_line.find(": ") + 2 + 9, 2), OneLine("~"))
      << "the position on one line";

  dialog.OnWgs84();
  EXPECT_NE(dialog.m_status.find(ShiftedAngleText(other_lat, datum::kWgs84LatShiftMinutes)),
            std::string::npos)
      << dialog.m_status;
  EXPECT_EQ(dialog.m_status.substr(dialog.m_status.rfind('\n') + 1),
            "Positionerne er vist i WGS84");

  // A refused fix says so, without the figures of the fix before, which is
  // still shown in its datum.
  Type(ControlId::Green, "3J 41.611");
  dialog.OnCalculate();
  EXPECT_EQ(dialog.m_status,
            "Kan ikke finde position!\nPositionen er fra sidste udregning\n"
            "Positionerne er vist i WGS84");
  dialog.OnClear();
  EXPECT_EQ(dialog.m_status, "");
}

// Readings of "7B" with one of them slipped. The first set is 55:40.000
// 10:50.000 with purple ten lanes too many, sought from 28 km north; the
// second, 54:00.000 9:21.900 with green a lane too few, agrees loosely as
// typed (the third reading 0.39 lane off).
struct SlipCase {
  std::string lat, lon, red, green, purple;
  bool yes;  // the answer to the question
  Log log;
  std::string red_shown, green_shown, purple_shown, fix_lat, fix_lon, status;
};

const std::string kPurpleQuestion = OneLine(
    "ask Aflæsningerne passer ikke sammen. Passer de, hvis violet er 1A~51.685 i stedet for "
    "1A~61.685 (ti lanes for meget)?");

TEST_F(FixDialogTest, AnswerToASlipDecidesWhichReadingsGiveTheFix) {
  const std::vector<SlipCase> cases = {
      {"55:55", "10:50", "1D 3.934", "1B 45.081", "1A 61.685", true,
       Log{"read", kPurpleQuestion, "wgs84 on", "show"}, "1D 3.934", "1B 45.081", "1A 51.685",
       "55:40.000", "10:50.000",
       "Usikkerhed ±395 m (95 %, uden korrektion), skæring 58°\nViolet rettet fra 1A~61.685\n28 "
       "km fra den "
       "anslåede position"},
      // Nej: the readings as typed, which no crossing agrees with.
      {"55:55", "10:50", "1D 3.934", "1B 45.081", "1A 61.685", false,
       Log{"read", kPurpleQuestion, "warn Aflæsningerne passer ikke sammen", "show"}, "1D 3.934",
       "1B 45.081", "1A 61.685", "", "", "Aflæsningerne passer ikke sammen"},
      // Uncorrected readings may miss by that much through their fixed errors: as
      // typed they are clearly likelier than the slip, and nothing is asked. Their
      // loose fix, 2 km off, has its ellipse widened by how far the three miss (0.39
      // lane, 2.2 times their spread) past the mark.
      {"54:03", "9:24.9", "1H 19.840", "2C 40.088", "1A 70.439", true,
       Log{"read", "wgs84 on", "show"}, "1H 19.840", "2C 40.088", "1A 70.439", "54:01.072",
       "9:23.430", "Usikkerhed ±2645 m (95 %, uden korrektion), skæring 41°"},
  };
  for (const SlipCase& c : cases) {
    SCOPED_TRACE(c.purple + " " + c.green + (c.yes ? ", Ja" : ", Nej"));
    RecordingBinding slipWindow;
    CFixDlg slipDialog(slipWindow);
    slipWindow.controls[ControlId::ApproxLat] = c.lat;
    slipWindow.controls[ControlId::ApproxLon] = c.lon;
    slipWindow.controls[ControlId::Red] = c.red;
    slipWindow.controls[ControlId::Green] = c.green;
    slipWindow.controls[ControlId::Purple] = c.purple;
    slipWindow.answers = {c.yes};
    slipDialog.OnCalculate();
    EXPECT_EQ(slipWindow.log, c.log);
    EXPECT_EQ(slipWindow.controls[ControlId::Red], c.red_shown);
    EXPECT_EQ(slipWindow.controls[ControlId::Green], c.green_shown);
    EXPECT_EQ(slipWindow.controls[ControlId::Purple], c.purple_shown);
    EXPECT_EQ(slipWindow.controls[ControlId::FixLat], c.fix_lat);
    EXPECT_EQ(slipWindow.controls[ControlId::FixLon], c.fix_lon);
    EXPECT_EQ(slipDialog.m_status, OneLine(c.status));
  }
}

// Where several sets would fit about as well, the question asks about the
// likeliest and names the others with how far their fixes lie; where the
// readings as typed are the likeliest nothing is asked, and the status line
// names the others, as it names the other crossings of two readings that may
// as well be the mark.
TEST_F(FixDialogTest, SetsThatFitAboutAsWellAreNamed) {
  // 54:00 N 8:18.2 E with green a lane too few, from 3 minutes off: a purple
  // lane too many fits about as well 5 km away.
  TypePosition("7B", "54:03", "8:21.2");
  Type(ControlId::Red, "1G 7.806");
  Type(ControlId::Green, "2E 34.835");
  Type(ControlId::Purple, "1B 66.112");
  window.answers = {true};
  dialog.OnCalculate();
  EXPECT_EQ(window.log,
            (Log{"read",
                 OneLine("ask Aflæsningerne passer ikke sammen. Passer de, hvis grøn er 2E~35.835 "
                         "i stedet for 2E~34.835 (en lane for lidt) eller violet er 1B~65.112 "
                         "(5.2~km derfra)?"),
                 "wgs84 on", "show"}));
  EXPECT_EQ(Shown(ControlId::FixLat), "54:00.000");
  EXPECT_EQ(Shown(ControlId::Green), "2E 35.835");

  // 55:39 N 10:46 E with green a zone too many, from the mark itself: the
  // readings as typed close 15 km away through a fixed error of a tenth of a
  // lane, about as likely as the slip.
  window.log.clear();
  TypePosition("7B", "55:39", "10:46");
  Type(ControlId::Red, "1D 0.931");
  Type(ControlId::Green, "1D 30.748");
  Type(ControlId::Purple, "1A 50.615");
  dialog.OnCalculate();
  EXPECT_EQ(window.log, (Log{"read", "wgs84 on", "show"}));
  EXPECT_EQ(Shown(ControlId::FixLat), "55:34.700");
  EXPECT_EQ(Shown(ControlId::Green), "1D 30.748") << "nothing changed without asking";
  const std::string second = dialog.m_status.substr(dialog.m_status.find('\n') + 1);
  EXPECT_EQ(second.substr(0, second.find('\n')),
            OneLine("Passer også, hvis grøn er 1C~30.748 (14.9~km derfra)"));

  // Two readings from a start 89 km off: their lines cross again 137 km
  // from the fix, where the mark lies, as likely from such a start.
  window.log.clear();
  TypePosition("7B", "56:36.893", "10:59.977");
  Type(ControlId::Red, "1A 11.08");
  Type(ControlId::Green, "1C 37.80");
  Type(ControlId::Purple, "");
  dialog.OnCalculate();
  EXPECT_EQ(window.log, (Log{"read", "wgs84 on", "show"}));
  EXPECT_EQ(Shown(ControlId::FixLat), "57:06.810");
  const std::string crossing = dialog.m_status.substr(dialog.m_status.find('\n') + 1);
  EXPECT_EQ(crossing.substr(0, crossing.find('\n')),
            OneLine("Passer også ved skæringen 55:53.709 10:08.872 (137~km derfra)"));
}

// Uncertainty, correction, far fix, other crossing, datum: at most three
// lines, the parts beyond the third joined to it.
TEST_F(FixDialogTest, StatusLineKeepsItsOrderInThreeLines) {
  TypePosition("7B", "55:55", "10:50");
  Type(ControlId::Red, "1D 3.934");
  Type(ControlId::Green, "1B 45.081");
  Type(ControlId::Purple, "1A 61.685");
  window.answers = {true};
  dialog.OnCalculate();
  dialog.OnWgs84();
  EXPECT_EQ(dialog.m_status,
            OneLine("Usikkerhed ±395 m (95 %, uden korrektion), skæring 58°\nViolet rettet fra "
                    "1A~61.685\n28 km fra den anslåede position. Positionerne er vist i WGS84"));
  // A new calculation forgets the correction.
  Type(ControlId::ApproxLat, "55:41");
  dialog.OnCalculate();
  EXPECT_EQ(dialog.m_status, "Usikkerhed ±395 m (95 %, uden korrektion), skæring 58°");

  // Green and purple at 53:00 N 6:27.4 E cross at 4 degrees, 37 km from here.
  TypePosition("7B", "53:20", "6:27.4");
  Type(ControlId::Red, "");
  Type(ControlId::Green, "2E 44.054");
  Type(ControlId::Purple, "1C 58.748");
  dialog.OnCalculate();
  EXPECT_EQ(dialog.m_status,
            "Usikkerhed ±81 km (95 %, uden korrektion), skæring 5°, svag skæring\n37 km fra den "
            "anslåede position");
}

// Far outside the coverage of "0A" the readings of a position are shown and
// said to be so; the fix they lead back to is refused with a warning.
TEST_F(FixDialogTest, OutsideTheCoverageIsSaid) {
  TypePosition("0A", "51:00", "4:30");
  dialog.OnCalculate();
  EXPECT_EQ(Shown(ControlId::Red), "1A 3.890");
  EXPECT_NE(dialog.m_status.find(", uden for kædens dækning"), std::string::npos)
      << dialog.m_status;
  // To check, but with no change to offer.
  EXPECT_EQ(dialog.m_status.find("Passer bedre"), std::string::npos) << dialog.m_status;
  window.log.clear();
  dialog.OnCalculate();  // the readings now shown, from the same start
  EXPECT_EQ(window.log,
            (Log{"read", "warn Positionen ligger langt uden for kædens dækning", "show"}));
}

// "&Gitter" shows the lattice around the fix with what the fix carries, and
// around the approximate position before a fix and after "Slet".
TEST_F(FixDialogTest, LatticeShowsTheFixOrTheApproximatePosition) {
  TypePosition("10B", "56:30", "8:15");
  std::optional<LatticeSubject> subject = dialog.OnLattice();
  ASSERT_TRUE(subject);
  EXPECT_EQ(subject->chain, Chain10B);
  EXPECT_DOUBLE_EQ(subject->centre.latMinutes, 3390.0);
  EXPECT_DOUBLE_EQ(subject->centre.lonMinutes, 495.0);
  EXPECT_FALSE(subject->fix);
  EXPECT_EQ(Shown(ControlId::ApproxLat), "56:30.000");  // the field's standard form

  // The two-crossing fix of "0A" of the status line's test.
  TypePosition("0A", "56:32", "15:03");
  Type(ControlId::Red, "1A 5.808");
  Type(ControlId::Green, "1C 41.611");
  dialog.OnCalculate();
  // The chain list moved on since: the fix keeps its own chain.
  Type(ControlId::Chain, "7B");
  subject = dialog.OnLattice();
  ASSERT_TRUE(subject && subject->fix && subject->ellipse && subject->otherCrossing &&
              subject->approximate);
  EXPECT_EQ(subject->chain, Chain0A);
  EXPECT_NEAR(subject->centre.latMinutes, ParseAngleText(Shown(ControlId::FixLat)), 0.001);
  EXPECT_NEAR(subject->centre.lonMinutes, ParseAngleText(Shown(ControlId::FixLon)), 0.001);
  EXPECT_DOUBLE_EQ(subject->approximate->latMinutes, 56 * 60 + 32.0);
  EXPECT_GT(subject->ellipse->semiMajorMetres, 0.0);
  EXPECT_NEAR(subject->otherCrossing->latMinutes, 56 * 60 + 13.212, 0.002);
  ASSERT_TRUE(dialog.LastFix());

  // The WGS84 shift changes the texts, not the picture's datum.
  dialog.OnWgs84();
  EXPECT_NEAR(dialog.OnLattice()->centre.latMinutes, subject->centre.latMinutes, 1e-9);

  dialog.OnClear();
  EXPECT_FALSE(dialog.LastFix());
  subject = dialog.OnLattice();
  ASSERT_TRUE(subject);
  EXPECT_FALSE(subject->fix);
  EXPECT_EQ(subject->chain, Chain7B);
  EXPECT_DOUBLE_EQ(subject->centre.latMinutes, 56 * 60 + 32.0);

  // A refused position field: its warning, and no picture.
  Type(ControlId::ApproxLat, "39:00");
  window.log.clear();
  EXPECT_FALSE(dialog.OnLattice());
  EXPECT_NE(std::find(window.log.begin(), window.log.end(), "warn " + kLatWarning),
            window.log.end());
}

}  // namespace
}  // namespace skerrit
