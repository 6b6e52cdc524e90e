// The dialog's Qt window driven through keys, Tab and mouse clicks on the
// offscreen platform.
#include "ui/widgets/fix_dialog_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "tests/ui/gui_test_support.h"
#include "text/angle_text.h"
#include "ui/widgets/about_box.h"
#include "ui/widgets/help_file.h"

namespace skerrit {
namespace {

using testing::BoxAnswerer;
using testing::Settle;
using testing::UrlRecorder;
using testing::WhenFound;

const QString kLatWarning = QStringLiteral("Position skal være imellem 40:00.00 og 70:00.00");
const QString kRedWarning = QStringLiteral("Skal være imellem A 00,01 og J 23,99");
const QString kNbsp(QChar(0x00A0));  // keeps a reading on one line of a label

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QLineEdit* Edit(ControlId control) { return qobject_cast<QLineEdit*>(window.Control(control)); }
  QPushButton* Button(ControlId control) {
    return qobject_cast<QPushButton*>(window.Control(control));
  }
  QString Text(ControlId control) { return Edit(control)->text(); }

  // Clicks into the field, deletes what it holds and types `text`.
  void TypeInto(ControlId control, const QString& text) {
    QLineEdit* edit = Edit(control);
    QTest::mouseClick(edit, Qt::LeftButton);
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }

  void Press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    Settle();
  }

  void Click(ControlId control) {
    QTest::mouseClick(Button(control), Qt::LeftButton);
    Settle();
  }

  FixDialogWindow window;
  BoxAnswerer answerer;
};

TEST_F(WindowTest, OpensWithTheInitialTexts) {
  auto* chain = qobject_cast<QComboBox*>(window.Control(ControlId::Chain));
  ASSERT_NE(chain, nullptr);
  QStringList items;
  for (int i = 0; i < chain->count(); ++i)
    items << chain->itemText(i);
  EXPECT_EQ(items, (QStringList{"7B", "10B", "0A", "9B"}));
  EXPECT_EQ(chain->currentText(), "7B");
  EXPECT_FALSE(chain->isEditable());
  EXPECT_EQ(Text(ControlId::ApproxLat), "56:00.000");
  EXPECT_EQ(Text(ControlId::ApproxLon), "12:00.000");
  for (ControlId empty : {ControlId::Red, ControlId::Green, ControlId::Purple, ControlId::PairName,
                          ControlId::FixLat, ControlId::FixLon})
    EXPECT_EQ(Text(empty), "");
  for (ControlId result : {ControlId::PairName, ControlId::FixLat, ControlId::FixLon})
    EXPECT_TRUE(Edit(result)->isReadOnly());
  EXPECT_FALSE(Button(ControlId::Wgs84)->isEnabled());
  QStringList labels;
  for (const QLabel* label : window.findChildren<QLabel*>())
    labels << label->text();
  for (const char* range : {"00.01-23.99", "30.00-47.99", "50.00-79.99"})
    EXPECT_TRUE(labels.contains(QString::fromLatin1(range))) << range;
  EXPECT_EQ(QApplication::focusWidget(), chain);
  EXPECT_TRUE(window.windowTitle().isEmpty());
  EXPECT_FALSE(window.windowIcon().isNull());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(WindowTest, TabFollowsTheTemplateOrder) {
  const std::vector<ControlId> order = {
      ControlId::ApproxLat, ControlId::ApproxLon,  ControlId::Red,        ControlId::Green,
      ControlId::Purple,    ControlId::Calculate,  ControlId::Exit,       ControlId::PairName,
      ControlId::FixLat,    ControlId::FixLon,     ControlId::Clear,      ControlId::Wgs84,
      ControlId::Lattice,   ControlId::Correction, ControlId::GpsAddress, ControlId::FollowGps,
      ControlId::Chain};
  for (const bool wgs84 : {false, true}) {
    SCOPED_TRACE(wgs84 ? "WGS84 enabled" : "WGS84 disabled");
    window.EnableWgs84(wgs84);
    for (ControlId next : order) {
      if (next == ControlId::Wgs84 && !wgs84)
        continue;
      Press(Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), window.Control(next))
          << "expected control " << static_cast<int>(next);
    }
  }
  EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(WindowTest, LeavingAFieldTestsIt) {
  struct Case {
    ControlId field;
    QString typed;
    QString shown;    // what the field shows afterwards
    QString warning;  // empty when accepted
  };
  const std::vector<Case> cases = {
      {ControlId::ApproxLat, "56:5,5", "56:05.500", ""},
      {ControlId::Red, "c 5,5", "1C 5.500", ""},
      {ControlId::ApproxLat, "39:00", "39:00", kLatWarning},
      // A letter typed for a zero is refused, not read as a separator
      // (56:03.000); a closing north or east stays.
      {ControlId::ApproxLat, "56:3o", "56:3o", kLatWarning},
      {ControlId::ApproxLat, "56:30 N", "56:30.000", ""},
      {ControlId::ApproxLon, QStringLiteral("12:30 Ø"), "12:30.000", ""},
      {ControlId::Red, "1C 24", "1C 24", kRedWarning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    answerer.boxes.clear();
    TypeInto(c.field, c.typed);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Text(c.field), c.shown);
    if (c.warning.isEmpty()) {
      EXPECT_TRUE(answerer.boxes.empty());
      continue;
    }
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].text, c.warning);
    EXPECT_EQ(answerer.boxes[0].caption, QCoreApplication::applicationName());
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(QApplication::focusWidget(), Edit(c.field));
    EXPECT_EQ(Edit(c.field)->selectedText(), c.typed);
    // Put the field right again before the next case leaves it.
    QTest::keyClick(Edit(c.field), Qt::Key_Backspace);
    QTest::keyClicks(Edit(c.field), c.field == ControlId::Red ? "" : "56");
    Press(Qt::Key_Tab);
  }
}

// The list's selection reaches the member at the next read; a show without
// a read puts the member's chain back.
TEST_F(WindowTest, ChainListPicksByKeyAndShowsTheMember) {
  auto* chain = qobject_cast<QComboBox*>(window.Control(ControlId::Chain));
  QTest::keyClick(chain, Qt::Key_Down);
  QTest::keyClick(chain, Qt::Key_Down);
  ASSERT_EQ(chain->currentText(), "0A");
  Click(ControlId::Clear);
  EXPECT_EQ(chain->currentText(), "7B");

  QTest::keyClick(chain, Qt::Key_Down);
  QTest::keyClick(chain, Qt::Key_Down);
  Click(ControlId::Calculate);
  EXPECT_EQ(window.Controller().m_chain, "0A");
  EXPECT_EQ(Text(ControlId::PairName), "Rød/Grøn");
  EXPECT_EQ(Text(ControlId::Purple), "");
  EXPECT_EQ(chain->currentText(), "0A");
}

TEST_F(WindowTest, CaptionIsTheProgramName) {
  EXPECT_EQ(QCoreApplication::applicationName(),
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

// The window losing activation is no move to another control of the dialog.
TEST_F(WindowTest, AnotherWindowTakingOverTestsNothing) {
  TypeInto(ControlId::ApproxLat, "39:00");
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  Settle();
  EXPECT_TRUE(answerer.boxes.empty());

  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::focusWidget(), Edit(ControlId::ApproxLat));
  Press(Qt::Key_Tab);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, kLatWarning);
}

TEST_F(WindowTest, ConvertsAPositionAndItsReadingsBack) {
  TypeInto(ControlId::ApproxLon, "11");
  Click(ControlId::Calculate);
  EXPECT_EQ(Text(ControlId::ApproxLon), "11:00.000");
  EXPECT_EQ(Text(ControlId::Red), "1B 22.149");
  EXPECT_EQ(Text(ControlId::Green), "1A 32.087");
  EXPECT_EQ(Text(ControlId::Purple), "1B 57.099");
  EXPECT_EQ(Text(ControlId::PairName), "Rød/Violet");
  EXPECT_FALSE(Button(ControlId::Wgs84)->isEnabled());

  // Enter in a field starts Calculate, which tests what was typed.
  TypeInto(ControlId::ApproxLat, "56:5");
  TypeInto(ControlId::ApproxLon, "11:5");
  TypeInto(ControlId::Purple, "");
  Press(Qt::Key_Return);
  EXPECT_EQ(Text(ControlId::ApproxLon), "11:05.000");
  EXPECT_NEAR(ParseAngleText(Text(ControlId::FixLat).toStdString()), 3360.0, 0.0015);
  EXPECT_NEAR(ParseAngleText(Text(ControlId::FixLon).toStdString()), 660.0, 0.0015);
  EXPECT_EQ(Text(ControlId::PairName), "Rød/Grøn");
  ASSERT_TRUE(Button(ControlId::Wgs84)->isEnabled());

  const QString lat = Text(ControlId::FixLat);
  Click(ControlId::Wgs84);
  EXPECT_NEAR(ParseAngleText(Text(ControlId::FixLat).toStdString()),
              ParseAngleText(lat.toStdString()) - 0.036, 1e-6);
  EXPECT_FALSE(Button(ControlId::Wgs84)->isEnabled());
  EXPECT_TRUE(answerer.boxes.empty());
}

// The three 7B readings of 55:40 / 10:50 typed with a start far to the north,
// from where two of the lines cross again 21 km off; the fix is 106 km from
// that start.
TEST_F(WindowTest, AFixTellsHowGoodItIs) {
  auto* status = qobject_cast<QLabel*>(window.Control(ControlId::Status));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), "");
  TypeInto(ControlId::ApproxLat, "56:30");
  TypeInto(ControlId::ApproxLon, "10");
  TypeInto(ControlId::Red, "d 3,934");
  TypeInto(ControlId::Green, "b 45,081");
  TypeInto(ControlId::Purple, "a 51,685");
  Press(Qt::Key_Return);
  EXPECT_EQ(Text(ControlId::FixLat), "55:40.000");
  EXPECT_EQ(Text(ControlId::FixLon), "10:50.000");
  EXPECT_EQ(Text(ControlId::PairName), "Rød/Grøn");
  EXPECT_EQ(status->text(),
            "Usikkerhed ±395 m (95 %, uden korrektion), skæring 58°\n106 km fra den anslåede "
            "position");
  EXPECT_TRUE(status->isVisible());
  EXPECT_TRUE(window.rect().contains(status->geometry()));

  Click(ControlId::Wgs84);
  EXPECT_EQ(status->text(),
            "Usikkerhed ±395 m (95 %, uden korrektion), skæring 58°\n106 km fra den anslåede "
            "position\n"
            "Positionerne er vist i WGS84");
  Click(ControlId::Clear);
  EXPECT_EQ(status->text(), "");
  EXPECT_TRUE(answerer.boxes.empty());

  // A third reading that no crossing agrees with is refused.
  TypeInto(ControlId::Red, "d 3,934");
  TypeInto(ControlId::Green, "b 45,081");
  TypeInto(ControlId::Purple, "a 61,685");
  Click(ControlId::Calculate);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "Aflæsningerne passer ikke sammen");
  EXPECT_EQ(Text(ControlId::FixLat), "");
}

// The 7B readings of 55:40 / 10:50 with purple ten lanes too many, typed with
// a start 28 km north: the question box, answered Nej with Enter and then Ja.
TEST_F(WindowTest, ASlippedReadingIsCorrectedOnlyWhenTheUserSaysSo) {
  TypeInto(ControlId::ApproxLat, "55:55");
  TypeInto(ControlId::ApproxLon, "10:50");
  TypeInto(ControlId::Red, "d 3,934");
  TypeInto(ControlId::Green, "b 45,081");
  TypeInto(ControlId::Purple, "a 61,685");
  Press(Qt::Key_Return);
  // The box wraps the question, never inside a reading (see
  // AReadingIsNeverBrokenAcrossLines).
  const QString question =
      QStringLiteral("Aflæsningerne passer ikke sammen. Passer de, hvis violet er 1A") + kNbsp +
      "51.685 i stedet for 1A" + kNbsp + "61.685 (ti lanes for meget)?";
  ASSERT_EQ(answerer.boxes.size(), 2u);
  EXPECT_EQ(answerer.boxes[0].text, question);
  EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Question);
  EXPECT_EQ(answerer.boxes[0].caption, QCoreApplication::applicationName());
  EXPECT_EQ(answerer.boxes[0].buttons, (QStringList{"&Ja", "&Nej"}));
  EXPECT_EQ(answerer.boxes[0].defaultButton, "&Nej");
  EXPECT_EQ(answerer.boxes[1].text, "Aflæsningerne passer ikke sammen");
  EXPECT_EQ(Text(ControlId::Purple), "1A 61.685");
  EXPECT_EQ(Text(ControlId::FixLat), "");
  EXPECT_FALSE(Button(ControlId::Wgs84)->isEnabled());

  answerer.boxes.clear();
  answerer.answers = {BoxAnswerer::Answer::Yes};
  Click(ControlId::Calculate);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, question);
  EXPECT_EQ(Text(ControlId::Purple), "1A 51.685");
  EXPECT_EQ(Text(ControlId::FixLat), "55:40.000");
  EXPECT_EQ(Text(ControlId::FixLon), "10:50.000");
  Click(ControlId::Wgs84);
  auto* status = qobject_cast<QLabel*>(window.Control(ControlId::Status));
  const QStringList lines = status->text().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], "Violet rettet fra 1A" + kNbsp + "61.685");
  EXPECT_EQ(lines[2], "28 km fra den anslåede position. Positionerne er vist i WGS84");
  // The lines fit the label, wrapped where they must, and the label the window.
  EXPECT_TRUE(window.rect().contains(status->geometry()));
  EXPECT_LE(status->heightForWidth(status->width()), status->height());
}

// Red and green of "0A" cross a second time 41 km from 56:30 / 15:00.
TEST_F(WindowTest, TwoReadingsNameTheOtherCrossing) {
  QTest::keyClick(window.Control(ControlId::Chain), Qt::Key_Down);
  QTest::keyClick(window.Control(ControlId::Chain), Qt::Key_Down);
  TypeInto(ControlId::ApproxLat, "56:32");
  TypeInto(ControlId::ApproxLon, "15:03");
  TypeInto(ControlId::Red, "1a 5,808");
  TypeInto(ControlId::Green, "1c 41,611");
  Click(ControlId::Calculate);
  EXPECT_EQ(Text(ControlId::FixLat), "56:30.000");
  EXPECT_EQ(Text(ControlId::FixLon), "15:00.000");
  const QStringList lines =
      qobject_cast<QLabel*>(window.Control(ControlId::Status))->text().split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("Usikkerhed ±848 m (95 %, uden korrektion)"))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("Anden skæring 41 km: 56:13.2")) << lines[1].toStdString();
}

// A calculation that finds no position says so on the status line, in the
// warning's words, and that a position still shown is the last one found:
// an uncertainty left standing would read as the failed calculation's.
TEST_F(WindowTest, AFailedCalculationSaysSoOnTheStatusLine) {
  auto* status = qobject_cast<QLabel*>(window.Control(ControlId::Status));
  QWidget* chain = window.Control(ControlId::Chain);
  // Red and purple on "0A", which has no purple pattern: no position.
  const auto failOnZeroA = [&] {
    QTest::keyClick(chain, Qt::Key_Down);
    QTest::keyClick(chain, Qt::Key_Down);
    TypeInto(ControlId::Red, "1b 22,149");
    TypeInto(ControlId::Green, "");
    TypeInto(ControlId::Purple, "1b 57,099");
    Click(ControlId::Calculate);
    QTest::keyClick(chain, Qt::Key_Up);
    QTest::keyClick(chain, Qt::Key_Up);
  };
  // The readings of 56:09 / 10:13 on "7B", then a calculation that fails.
  TypeInto(ControlId::ApproxLat, "56:09");
  TypeInto(ControlId::ApproxLon, "10:13");
  Click(ControlId::Calculate);
  ASSERT_TRUE(status->text().startsWith("Usikkerhed")) << status->text().toStdString();
  failOnZeroA();
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "Kan ikke finde position!");
  EXPECT_EQ(status->text(), "Kan ikke finde position!") << "no position shown";
  EXPECT_EQ(Text(ControlId::FixLat), "");

  // After a fix the same failure leaves the fix and "&WGS84" as they were,
  // and the status line says whose they are.
  TypeInto(ControlId::ApproxLat, "55:41");
  TypeInto(ControlId::ApproxLon, "10:51");
  TypeInto(ControlId::Red, "d 3,934");
  TypeInto(ControlId::Green, "b 45,081");
  TypeInto(ControlId::Purple, "");
  Click(ControlId::Calculate);
  ASSERT_EQ(Text(ControlId::FixLat), "55:40.000");
  ASSERT_TRUE(status->text().startsWith("Usikkerhed")) << status->text().toStdString();
  failOnZeroA();
  ASSERT_EQ(answerer.boxes.size(), 2u);
  EXPECT_EQ(answerer.boxes[1].text, "Kan ikke finde position!");
  EXPECT_EQ(status->text(), "Kan ikke finde position!\nPositionen er fra sidste udregning");
  EXPECT_EQ(Text(ControlId::FixLat), "55:40.000");
  EXPECT_EQ(Text(ControlId::FixLon), "10:50.000");
  ASSERT_TRUE(Button(ControlId::Wgs84)->isEnabled());
  Click(ControlId::Wgs84);
  EXPECT_EQ(status->text(),
            "Kan ikke finde position!\nPositionen er fra sidste udregning\n"
            "Positionerne er vist i WGS84");

  // A failure of three readings keeps its words too, and still fits.
  TypeInto(ControlId::ApproxLat, "54:03");
  TypeInto(ControlId::ApproxLon, "8:21.2");
  TypeInto(ControlId::Red, "1G 7.806");
  TypeInto(ControlId::Green, "2E 34.835");
  TypeInto(ControlId::Purple, "1B 66.112");
  Click(ControlId::Calculate);
  ASSERT_EQ(answerer.boxes.size(), 3u);
  EXPECT_EQ(status->text(),
            answerer.boxes[2].text +
                "\nPositionen er fra sidste udregning\nPositionerne er vist i WGS84");
  EXPECT_LE(status->heightForWidth(status->width()), status->height());
  EXPECT_EQ(Text(ControlId::FixLat), "55:39.964");

  Click(ControlId::Clear);
  EXPECT_EQ(status->text(), "");
}

// The readings in the question (ASlippedReadingIsCorrectedOnlyWhenTheUserSaysSo),
// the warnings and the status line are each kept on one line, zone and lane
// joined by a no-break space, and so is a position's latitude and longitude;
// the fields keep the plain blank that they are typed and read with.
TEST_F(WindowTest, AReadingIsNeverBrokenAcrossLines) {
  const auto* status = qobject_cast<QLabel*>(window.Control(ControlId::Status));
  TypeInto(ControlId::ApproxLat, "54:03");
  TypeInto(ControlId::ApproxLon, "8:21.2");
  TypeInto(ControlId::Red, "1G 7.806");
  TypeInto(ControlId::Green, "2E 34.835");
  TypeInto(ControlId::Purple, "1B 66.112");
  Click(ControlId::Calculate);
  // The question names the other set that fits about as well, its distance on
  // one line too; Nej, and the readings as typed agree nowhere.
  ASSERT_EQ(answerer.boxes.size(), 2u);
  EXPECT_EQ(answerer.boxes[0].text, "Aflæsningerne passer ikke sammen. Passer de, hvis grøn er 2E" +
                                        kNbsp + "35.835 i stedet for 2E" + kNbsp +
                                        "34.835 (en lane for lidt) eller violet er 1B" + kNbsp +
                                        "65.112 (5.2" + kNbsp + "km derfra)?");
  EXPECT_EQ(answerer.boxes[1].text, "Aflæsningerne passer ikke sammen");
  EXPECT_EQ(status->text(), answerer.boxes[1].text);
  EXPECT_EQ(Text(ControlId::Green), "2E 34.835");

  QTest::keyClick(window.Control(ControlId::Chain), Qt::Key_Down);
  QTest::keyClick(window.Control(ControlId::Chain), Qt::Key_Down);
  TypeInto(ControlId::ApproxLat, "56:32");
  TypeInto(ControlId::ApproxLon, "15:03");
  TypeInto(ControlId::Red, "1a 5,808");
  TypeInto(ControlId::Green, "1c 41,611");
  TypeInto(ControlId::Purple, "");
  Click(ControlId::Calculate);
  const QString other = status->text().split('\n').value(1);
  EXPECT_TRUE(other.startsWith("Anden skæring 41 km: 56:13.2")) << other.toStdString();
  EXPECT_EQ(other.count(' '), 4) << "only between the words: " << other.toStdString();
  EXPECT_EQ(other.count(kNbsp), 1) << other.toStdString();
}

TEST_F(WindowTest, TypingStopsAtTheFieldsLimit) {
  TypeInto(ControlId::ApproxLat, "56:00.00000");
  EXPECT_EQ(Text(ControlId::ApproxLat), "56:00.000");
  // Characters, not bytes: 9 characters are 11 bytes of UTF-8 here.
  TypeInto(ControlId::ApproxLat, QStringLiteral("Ærø 56:000"));
  EXPECT_EQ(Text(ControlId::ApproxLat), QStringLiteral("Ærø 56:00"));
}

// A shown text may be longer than its field takes; reading it back fails.
TEST_F(WindowTest, TooLongTextKeepsExitFromClosing) {
  window.Controller().m_fixLat = "100:00.000";
  window.ShowFields(window.Controller());
  ASSERT_EQ(Text(ControlId::FixLat), "100:00.000");

  Click(ControlId::Exit);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "Please enter no more than 9 characters.");
  EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), Edit(ControlId::FixLat));
  EXPECT_EQ(Edit(ControlId::FixLat)->selectedText(), "100:00.000");

  // Escape closes without reading.
  Press(Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Rejected);
  EXPECT_EQ(answerer.boxes.size(), 1u);
}

TEST_F(WindowTest, ExitClosesAfterAGoodRead) {
  Click(ControlId::Exit);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Accepted);
}

// The button that takes the focus from a refused field loses its click to
// the warning box; one that takes it from an accepted field runs afterwards.
// A quick click ends before the field's test has run, a slow one after it.
TEST_F(WindowTest, ClickOnAButtonWaitsForTheFieldItLeaves) {
  for (const bool slow : {false, true}) {
    const auto click = [&](ControlId control) {
      QPushButton* button = Button(control);
      if (slow) {
        QTest::mousePress(button, Qt::LeftButton);
        Settle();
        QTest::mouseRelease(button, Qt::LeftButton);
      } else {
        QTest::mouseClick(button, Qt::LeftButton);
      }
      Settle();
    };
    for (ControlId button : {ControlId::Clear, ControlId::Calculate}) {
      SCOPED_TRACE((slow ? "slow click on " : "quick click on ") +
                   std::to_string(static_cast<int>(button)));
      TypeInto(ControlId::Red, "1C 5");
      TypeInto(ControlId::ApproxLat, "39:00");
      answerer.boxes.clear();
      click(button);
      ASSERT_EQ(answerer.boxes.size(), 1u) << "only the field's own warning";
      EXPECT_EQ(answerer.boxes[0].text, kLatWarning);
      EXPECT_EQ(Text(ControlId::Red), "1C 5.000") << "the command did not run";
      EXPECT_EQ(QApplication::focusWidget(), Edit(ControlId::ApproxLat));
      EXPECT_FALSE(Button(button)->isDown());
      QTest::keyClicks(Edit(ControlId::ApproxLat), "56");
      Press(Qt::Key_Tab);
    }

    SCOPED_TRACE(slow ? "slow click on an accepted field" : "quick click on an accepted field");
    TypeInto(ControlId::Red, "1C 5");
    TypeInto(ControlId::ApproxLat, "57");
    answerer.boxes.clear();
    click(ControlId::Clear);
    EXPECT_TRUE(answerer.boxes.empty());
    EXPECT_EQ(Text(ControlId::ApproxLat), "57:00.000") << "the field was tested first";
    EXPECT_EQ(Text(ControlId::Red), "") << "then the command ran";
  }
}

// F1 and the About box's "www" open the guide, and do nothing without one;
// with no browser to open it, F1 names the guide's path in a box of the
// dialog's own, in Danish, and the dialog goes on as before. One test, as all
// look for the same file beside the test program.
TEST_F(WindowTest, HelpKeyAndAboutBoxOpenTheGuideOnlyWhenThereIsOne) {
  UrlRecorder files(QStringLiteral("file"));
  ASSERT_TRUE(HelpFileOfThisProgram().isEmpty());
  Press(Qt::Key_F1);
  EXPECT_TRUE(files.opened.empty());

  const QFileInfo program(QCoreApplication::applicationFilePath());
  const QString path = program.absoluteDir().filePath(program.completeBaseName() + ".html");
  QFile help(path);
  ASSERT_TRUE(help.open(QIODevice::WriteOnly));
  help.close();
  // Gone again however the test ends, or the next run would find a guide.
  struct RemovedAtEnd {
    QString path;
    ~RemovedAtEnd() { QFile::remove(path); }
  } const removed{path};
  Press(Qt::Key_F1);
  CAboutBox about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  QPushButton* www = nullptr;
  for (QPushButton* button : about.findChildren<QPushButton*>()) {
    if (button->text() == "www")
      www = button;
  }
  ASSERT_NE(www, nullptr);
  QTest::mouseClick(www, Qt::LeftButton);
  const bool aboutStaysOpen = about.isVisible();
  about.close();
  EXPECT_TRUE(answerer.boxes.empty());
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  std::vector<QString> tried;
  window.SetGuideOpener([&tried](const QString& guide) {
    tried.push_back(guide);
    return false;
  });
  TypeInto(ControlId::ApproxLat, "57");
  Press(Qt::Key_F1);

  ASSERT_EQ(files.opened.size(), 2u);
  EXPECT_EQ(files.opened[0], QUrl::fromLocalFile(path));
  EXPECT_EQ(files.opened[1], QUrl::fromLocalFile(path));
  EXPECT_TRUE(aboutStaysOpen);
  EXPECT_EQ(tried, std::vector<QString>{path});
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text,
            "Vejledningen kunne ikke åbnes. Den ligger her og kan åbnes i en browser:\n\n" +
                QDir::toNativeSeparators(path));
  EXPECT_EQ(answerer.boxes[0].caption, QCoreApplication::applicationName());
  EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
  // The field typed in keeps the focus and its text: F1 tested nothing.
  EXPECT_EQ(QApplication::focusWidget(), Edit(ControlId::ApproxLat));
  EXPECT_EQ(Text(ControlId::ApproxLat), "57");
}

// The guide is found where the package installs it and where the build puts
// it, relative to the program, before a page beside the program.
TEST(HelpFile, FoundInTheInstalledAndTheBuildTreesLayout) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  QDir(root.path()).mkpath("bin");
  QDir(root.path()).mkpath(kGuideFolder);
  const QString installed = root.filePath(QString(kGuideFolder) + "/" + kGuideFileName);
  const QString beside = root.filePath("bin/skerrit.html");
  const QString program = root.filePath("bin/skerrit");
  EXPECT_EQ(FindHelpFile(program), "");
  for (const QString& path : {beside, installed}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(FindHelpFile(program), installed);
  QFile::remove(installed);
  EXPECT_EQ(FindHelpFile(program), beside);

  EXPECT_EQ(
      FindHelpFile(SKERRIT_BUILT_DIALOG),
      QDir::cleanPath(QString(SKERRIT_BUILD_DIR) + "/" + kGuideFolder + "/" + kGuideFileName));
}

}  // namespace
}  // namespace skerrit
