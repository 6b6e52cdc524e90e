// "&Korrektion..." on the real window: the small dialog driven by keys, Tab
// and clicks, its file chooser replaced, and what the status line says after.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

#include "engine/calculation.h"
#include "engine/geometry.h"
#include "tests/ui/gui_test_support.h"
#include "text/reading_text.h"
#include "ui/chart/chart_mark.h"
#include "ui/dialog/background_read.h"
#include "ui/widgets/correction_window.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/lattice_window.h"
#include "ui/widgets/mark_controls.h"
#include "ui/widgets/mark_painter.h"
#include "ui/widgets/qt_translations.h"

namespace skerrit {
namespace {

using testing::BoxAnswerer;
using testing::Fifo;
using testing::Settle;
using testing::WaitUntil;
using testing::WhenFound;

// Ten "7B" marks near 55:40 N 10:50 E with fixed errors of +0.10 (red), -0.05
// (green) and +0.02 (purple) lanes; K2 lies at 55:39.927 N 10:48.788 E.
const QString kKnownMarks =
    QStringLiteral(SKERRIT_SOURCE_DIR "/tests/convert/data/known_marks.csv");

class CorrectionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QLineEdit* Edit(ControlId control) { return qobject_cast<QLineEdit*>(window.Control(control)); }
  QString Status() { return qobject_cast<QLabel*>(window.Control(ControlId::Status))->text(); }

  void TypeInto(ControlId control, const QString& text) {
    QLineEdit* edit = Edit(control);
    QTest::mouseClick(edit, Qt::LeftButton);
    Settle();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }

  // The readings noted at K2, computed.
  void CalculateK2() {
    TypeInto(ControlId::ApproxLat, QStringLiteral("55:40"));
    TypeInto(ControlId::ApproxLon, QStringLiteral("10:50"));
    TypeInto(ControlId::Red, QStringLiteral("1D 2.464"));
    TypeInto(ControlId::Green, QStringLiteral("1B 45.679"));
    QTest::mouseClick(qobject_cast<QPushButton*>(window.Control(ControlId::Calculate)),
                      Qt::LeftButton);
    Settle();
  }

  // The known marks chosen are read off the GUI thread: waits for the read.
  void WaitForKnownMarks() {
    for (int wait = 0; wait < 500 && window.ReadingKnownMarks(); ++wait)
      QTest::qWait(10);
    EXPECT_FALSE(window.ReadingKnownMarks());
  }

  // The dialog active again after the picture was, its focus in a field.
  void BackToTheDialog() {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(Edit(ControlId::ApproxLat), Qt::LeftButton);
    Settle();
  }

  // Opens "Korrektion" with Alt+K and lets `act` use it; fails when it does
  // not open, or stays open after `act`.
  void InCorrection(std::function<void(CorrectionWindow&)> act) {
    bool acted = false;
    WhenFound([] { return qobject_cast<CorrectionWindow*>(QApplication::activeModalWidget()); },
              [&](QWidget* found) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(found));
                for (int wait = 0; wait < 100 && (QApplication::focusWidget() == nullptr ||
                                                  QApplication::focusWidget()->window() != found);
                     ++wait)
                  QTest::qWait(10);
                act(*qobject_cast<CorrectionWindow*>(found));
                acted = true;
                // A dialog that `act` left open would hold the test for ever.
                QTimer::singleShot(3000, found, [found] {
                  ADD_FAILURE() << "Korrektion stayed open";
                  qobject_cast<QDialog*>(found)->reject();
                });
              });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    // A mnemonic clicks its button as the mouse would, a moment later.
    for (int wait = 0; wait < 300 && !(acted && QApplication::activeModalWidget() == nullptr);
         ++wait)
      QTest::qWait(10);
    Settle();
    EXPECT_TRUE(acted);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }

  FixDialogWindow window;
  BoxAnswerer answerer;
};

TEST_F(CorrectionWindowTest, AHandCorrectionTypedIsAppliedAndSaid) {
  CalculateK2();
  EXPECT_EQ(Edit(ControlId::FixLon)->text(), QStringLiteral("10:48.871"));
  InCorrection([](CorrectionWindow& correction) {
    EXPECT_EQ(correction.windowTitle(), QStringLiteral("Korrektion"));
    EXPECT_EQ(correction.KnownMarksText()->text(), QStringLiteral("Ingen fil valgt"));
    // The focus starts in "Rød"; Tab goes on to "Grøn"; Enter is OK.
    EXPECT_EQ(QApplication::focusWidget(), correction.HandField(Pattern::Red));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-0,10"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), correction.HandField(Pattern::Green));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("+0.05"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  // The fix shown is computed again with it.
  EXPECT_EQ(Edit(ControlId::FixLat)->text(), QStringLiteral("55:39.927"));
  EXPECT_EQ(Edit(ControlId::FixLon)->text(), QStringLiteral("10:48.788"));
  EXPECT_TRUE(
      Status().contains(QStringLiteral("\nKorrigeret: rød −0.10, grøn +0.05 (fast rettelse)")))
      << Status().toStdString();

  // Opened again, it shows what it holds; "Fjern" takes it away.
  InCorrection([](CorrectionWindow& correction) {
    EXPECT_EQ(correction.HandField(Pattern::Red)->text(), QStringLiteral("-0.10"));
    QTest::keyClick(&correction, Qt::Key_F, Qt::AltModifier);
  });
  EXPECT_EQ(Edit(ControlId::FixLon)->text(), QStringLiteral("10:48.871"));
  EXPECT_FALSE(Status().contains(QStringLiteral("Korrigeret"))) << Status().toStdString();
  EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(CorrectionWindowTest, AFileOfKnownMarksIsChosenCountedAndApplied) {
  window.SetKnownMarksChooser([] { return kKnownMarks; });
  InCorrection([this](CorrectionWindow& correction) {
    QTest::mouseClick(correction.KnownMarksButton(), Qt::LeftButton);
    WaitForKnownMarks();
    EXPECT_EQ(correction.KnownMarksText()->text(),
              QStringLiteral("known_marks.csv\n10 kendte mærker læst, 0 udeladt\n7B rettes ved "
                             "kriging"));
    QTest::keyClick(correction.HandField(Pattern::Red), Qt::Key_Return);
  });
  EXPECT_EQ(window.Controller().UsedKnownMarks().size(), 10u);
  CalculateK2();
  EXPECT_EQ(Edit(ControlId::FixLon)->text(), QStringLiteral("10:48.788"));
  EXPECT_TRUE(Status().contains(QStringLiteral(
      "\nKorrigeret: rød −0.10, grøn +0.05 (10 kendte mærker, nærmeste under 1 km, kriging)")))
      << Status().toStdString();

  // "Annuller" keeps the correction as it was, whatever was chosen meanwhile.
  window.SetKnownMarksChooser([] { return QStringLiteral("/no/such/marks.csv"); });
  InCorrection([this](CorrectionWindow& correction) {
    QTest::mouseClick(correction.KnownMarksButton(), Qt::LeftButton);
    WaitForKnownMarks();
    QTest::keyClick(&correction, Qt::Key_Escape);
  });
  ASSERT_EQ(answerer.boxes.size(), 1u);
  // The system's reason in the process's language, as the dialog runs under it.
  EXPECT_EQ(answerer.boxes[0].text,
            QStringLiteral("Filen med kendte mærker kan ikke bruges:\n/no/such/marks.csv: kan ikke "
                           "åbnes: ") +
                QString::fromLocal8Bit(std::strerror(ENOENT)));
  EXPECT_EQ(window.Controller().UsedKnownMarks().size(), 10u);
}

// A file of a header alone is refused by name, and the marks before stay.
TEST_F(CorrectionWindowTest, AFileWithoutMarksIsRefusedByName) {
  window.SetKnownMarksChooser([] { return kKnownMarks; });
  InCorrection([this](CorrectionWindow& correction) {
    QTest::mouseClick(correction.KnownMarksButton(), Qt::LeftButton);
    WaitForKnownMarks();
    QTest::keyClick(correction.HandField(Pattern::Red), Qt::Key_Return);
  });
  const QString empty = QDir::temp().filePath(QStringLiteral("skerrit_no_known_marks.csv"));
  {
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kæde;rød;grøn;lat;lon\n");
  }
  window.SetKnownMarksChooser([empty] { return empty; });
  InCorrection([this](CorrectionWindow& correction) {
    QTest::mouseClick(correction.KnownMarksButton(), Qt::LeftButton);
    WaitForKnownMarks();
    QTest::keyClick(correction.HandField(Pattern::Red), Qt::Key_Return);
  });
  QFile::remove(empty);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Filen med kendte mærker kan ikke bruges:\n") +
                                        empty + QStringLiteral(": ingen kendte mærker"));
  EXPECT_EQ(window.Controller().UsedKnownMarks().size(), 10u);
}

// Known marks are read off the window's thread, as --known reads them: from a
// FIFO that no one writes yet the window answers at once, "&Udregn" meanwhile
// corrects with what corrected before (nothing), the status line counts the
// marks as they come, and once the file ends they correct the next "&Udregn".
TEST_F(CorrectionWindowTest, KnownMarksFromAFifoAreCountedWhileTheWindowAnswers) {
  Fifo fifo(QStringLiteral("kendte.csv"));
  window.ReadKnownMarks(QFile::encodeName(fifo.Path()).toStdString());
  EXPECT_TRUE(window.ReadingKnownMarks());
  EXPECT_EQ(Status(), QStringLiteral("Læser kendte mærker … (0)"));
  CalculateK2();
  EXPECT_EQ(Edit(ControlId::FixLon)->text(), QStringLiteral("10:48.871"));
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Læser kendte mærker … (0)\nUsikkerhed ±")))
      << Status().toStdString();
  EXPECT_TRUE(Status().contains(QStringLiteral("uden korrektion"))) << Status().toStdString();

  QFile known(kKnownMarks);
  ASSERT_TRUE(known.open(QIODevice::ReadOnly));
  ASSERT_TRUE(fifo.OpenWriter());
  ASSERT_TRUE(fifo.Write(known.readAll()));
  // Counted before the file ends.
  EXPECT_TRUE(WaitUntil([this] {
    return Status().startsWith(QStringLiteral("Læser kendte mærker … (10)\n"));
  })) << Status().toStdString();
  EXPECT_TRUE(window.ReadingKnownMarks());
  EXPECT_TRUE(window.Controller().UsedKnownMarks().empty());

  fifo.CloseWriter();
  WaitForKnownMarks();
  EXPECT_EQ(window.Controller().UsedKnownMarks().size(), 10u);
  EXPECT_TRUE(Status().startsWith(
      QStringLiteral("Udregn igen: kendte.csv i brug, 10 læst, 0 udeladt\nUsikkerhed ±")))
      << Status().toStdString();
  EXPECT_EQ(Edit(ControlId::FixLon)->text(), QStringLiteral("10:48.871"));
  QTest::mouseClick(qobject_cast<QPushButton*>(window.Control(ControlId::Calculate)),
                    Qt::LeftButton);
  Settle();
  EXPECT_EQ(Edit(ControlId::FixLon)->text(), QStringLiteral("10:48.788"));
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Usikkerhed ±"))) << Status().toStdString();
  EXPECT_TRUE(Status().contains(QStringLiteral("\nKorrigeret: "))) << Status().toStdString();
  EXPECT_TRUE(answerer.boxes.empty());
}

// "Annuller" in "Korrektion" stops a read of known marks under way (a FIFO
// that no one writes), whose thread then ends, and the correction stays as
// it was: the known marks of the file before.
TEST_F(CorrectionWindowTest, AnnullerStopsAReadOfKnownMarksAndKeepsTheOnesBefore) {
  window.ReadKnownMarks(kKnownMarks.toStdString());
  WaitForKnownMarks();
  ASSERT_EQ(window.Controller().UsedKnownMarks().size(), 10u);
  Fifo fifo(QStringLiteral("stille.csv"));
  window.SetKnownMarksChooser([&fifo] { return fifo.Path(); });
  InCorrection([this](CorrectionWindow& correction) {
    QTest::mouseClick(correction.KnownMarksButton(), Qt::LeftButton);
    EXPECT_TRUE(window.ReadingKnownMarks());
    EXPECT_EQ(correction.KnownMarksText()->text(),
              QStringLiteral("stille.csv\nLæser kendte mærker … (0)"));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Læser kendte mærker … (0)")))
        << Status().toStdString();
    QPushButton* cancel = nullptr;
    for (QPushButton* button : correction.findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("Annuller"))
        cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  EXPECT_FALSE(window.ReadingKnownMarks());
  EXPECT_EQ(window.Controller().UsedKnownMarks().size(), 10u);
  EXPECT_TRUE(window.Controller().FixedErrors().KnownFile().ends_with("known_marks.csv"));
  EXPECT_FALSE(Status().contains(QStringLiteral("Læser"))) << Status().toStdString();
  EXPECT_TRUE(WaitUntil([] { return !ReadThreadsRunning(); }));
  EXPECT_TRUE(answerer.boxes.empty());
}

// "OK" while the known marks are read: the hand correction typed is in use at
// once, and the known marks, built with it, once they are read.
TEST_F(CorrectionWindowTest, AHandCorrectionTypedWhileKnownMarksAreReadIsKeptWithThem) {
  Fifo fifo(QStringLiteral("kendte.csv"));
  window.SetKnownMarksChooser([&fifo] { return fifo.Path(); });
  InCorrection([](CorrectionWindow& correction) {
    QTest::mouseClick(correction.KnownMarksButton(), Qt::LeftButton);
    QTest::keyClicks(correction.HandField(Pattern::Red), QStringLiteral("-0.10"));
    QTest::keyClick(correction.HandField(Pattern::Red), Qt::Key_Return);
  });
  EXPECT_TRUE(window.ReadingKnownMarks());
  // Far from every known mark the hand correction alone corrects.
  const GeoPosition farAway = {57 * 60.0, 8 * 60.0};
  const auto correctionFarAway = [&] {
    return window.Controller().FixedErrors().Current().At(Chain7B, farAway);
  };
  EXPECT_EQ(correctionFarAway().red, -0.10);

  QFile known(kKnownMarks);
  ASSERT_TRUE(known.open(QIODevice::ReadOnly));
  ASSERT_TRUE(fifo.OpenWriter());
  ASSERT_TRUE(fifo.Write(known.readAll()));
  fifo.CloseWriter();
  WaitForKnownMarks();
  EXPECT_EQ(window.Controller().UsedKnownMarks().size(), 10u);
  EXPECT_TRUE(correctionFarAway().byHand);
  EXPECT_EQ(correctionFarAway().red, -0.10);
  EXPECT_TRUE(answerer.boxes.empty());
}

// Builds of the calibration, on the builder's thread, that each wait until
// the test lets them go, in the order they began.
class HeldBuilds {
 public:
  ~HeldBuilds() {
    // A build still held would outlive this object.
    std::unique_lock<std::mutex> lock(mutex_);
    released_ = std::numeric_limits<int>::max();
    changed_.notify_all();
    changed_.wait(lock, [this] { return finished_ == started_; });
  }

  FixDialogWindow::CalibrationBuilder Builder() {
    return [this](CorrectionSetting::CalibrationBuild& build) {
      std::unique_lock<std::mutex> lock(mutex_);
      const int mine = started_++;
      changed_.wait(lock, [&] { return released_ > mine; });
      lock.unlock();
      CorrectionSetting::Build(build);
      lock.lock();
      ++finished_;
      changed_.notify_all();
    };
  }
  // Lets the first `count` builds go.
  void Release(int count) {
    const std::lock_guard<std::mutex> lock(mutex_);
    released_ = count;
    changed_.notify_all();
  }
  int Started() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return started_;
  }
  int Finished() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0, released_ = 0, finished_ = 0;
};

// A hand correction typed beside known marks is built off the window's
// thread: while the build is held the window answers, "&Udregn" corrects
// with the calibration before and the status line says the correction is
// being built; "OK" with nothing changed keeps the build under way, a newer
// hand correction overtakes it; once built, the result shown is computed
// again with it.
TEST_F(CorrectionWindowTest, AHandCorrectionBesideKnownMarksIsBuiltWhileTheWindowAnswers) {
  window.ReadKnownMarks(kKnownMarks.toStdString());
  WaitForKnownMarks();
  // A position beyond the known marks' reach, its readings computed, then fixed again.
  TypeInto(ControlId::ApproxLat, QStringLiteral("56:30"));
  TypeInto(ControlId::ApproxLon, QStringLiteral("10:30"));
  auto* calculate = qobject_cast<QPushButton*>(window.Control(ControlId::Calculate));
  QTest::mouseClick(calculate, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(Edit(ControlId::Red)->text().isEmpty());
  QTest::mouseClick(calculate, Qt::LeftButton);
  Settle();
  ASSERT_EQ(Edit(ControlId::FixLat)->text(), QStringLiteral("56:30.000"));
  const QString fixLon = Edit(ControlId::FixLon)->text();
  const GeoPosition farAway = {56 * 60.0 + 30, 10 * 60.0 + 30};
  const auto correctionFarAway = [&] {
    return window.Controller().FixedErrors().Current().At(Chain7B, farAway);
  };

  HeldBuilds held;
  window.SetCalibrationBuilder(held.Builder());
  const auto typeHand = [this](const QString& red) {
    InCorrection([&red](CorrectionWindow& correction) {
      QLineEdit* field = correction.HandField(Pattern::Red);
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(field, red);
      QTest::keyClick(field, Qt::Key_Return);
    });
  };
  typeHand(QStringLiteral("-0.10"));
  ASSERT_TRUE(WaitUntil([&] { return held.Started() == 1; }));
  EXPECT_TRUE(window.BuildingCalibration());
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Beregner korrektionen af 10 kendte mærker …\n")))
      << Status().toStdString();
  EXPECT_FALSE(correctionFarAway().applies);
  // The window answers; "&Udregn" corrects with the calibration before.
  QTest::mouseClick(calculate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Edit(ControlId::FixLon)->text(), fixLon);
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Beregner"))) << Status().toStdString();

  // "OK" again with nothing changed keeps the build under way.
  InCorrection([](CorrectionWindow& correction) {
    QTest::keyClick(correction.HandField(Pattern::Red), Qt::Key_Return);
  });
  EXPECT_TRUE(window.BuildingCalibration());
  QTest::qWait(100);  // time enough for a build begun anew to have started
  EXPECT_EQ(held.Started(), 1);

  typeHand(QStringLiteral("-0.20"));
  ASSERT_TRUE(WaitUntil([&] { return held.Started() == 2; }));
  held.Release(1);
  ASSERT_TRUE(WaitUntil([&] { return held.Finished() == 1; }));
  Settle();
  EXPECT_TRUE(window.BuildingCalibration());
  EXPECT_FALSE(correctionFarAway().applies);

  held.Release(2);
  ASSERT_TRUE(WaitUntil([this] { return !window.BuildingCalibration(); }));
  EXPECT_EQ(correctionFarAway().red, -0.20);
  EXPECT_EQ(window.Controller().UsedKnownMarks().size(), 10u);
  EXPECT_NE(Edit(ControlId::FixLon)->text(), fixLon);
  EXPECT_TRUE(Status().contains(QStringLiteral("\nKorrigeret: rød −0.20")))
      << Status().toStdString();
  EXPECT_FALSE(Status().contains(QStringLiteral("Beregner"))) << Status().toStdString();
  EXPECT_TRUE(answerer.boxes.empty());
}

// Known marks taken while a result of three parts is shown: what the status
// line says of them keeps to one line, a long file name shortened in its
// middle, and the result's parts share the lines left, so that the last is
// not cut off.
TEST_F(CorrectionWindowTest, KnownMarksTakenBesideAResultOfThreePartsLeaveItWhole) {
  // The readings of K2 with green a lane out, from a start 37 km south: the
  // uncertainty, the set that would fit as well, and the distance.
  TypeInto(ControlId::ApproxLat, QStringLiteral("55:20"));
  TypeInto(ControlId::ApproxLon, QStringLiteral("10:50"));
  TypeInto(ControlId::Red, QStringLiteral("1D 2.464"));
  TypeInto(ControlId::Green, QStringLiteral("1B 45.679"));
  TypeInto(ControlId::Purple, QStringLiteral("1A 51.709"));
  QTest::mouseClick(qobject_cast<QPushButton*>(window.Control(ControlId::Calculate)),
                    Qt::LeftButton);
  Settle();
  const QStringList result = Status().split('\n');
  ASSERT_EQ(result.size(), 3) << Status().toStdString();

  Fifo fifo(QStringLiteral("kendte_mærker_fra_fiskeriforeningens_vragregister_2026.csv"));
  window.ReadKnownMarks(QFile::encodeName(fifo.Path()).toStdString());

  QFile known(kKnownMarks);
  ASSERT_TRUE(known.open(QIODevice::ReadOnly));
  ASSERT_TRUE(fifo.OpenWriter());
  ASSERT_TRUE(fifo.Write(known.readAll()));
  fifo.CloseWriter();
  WaitForKnownMarks();
  auto* status = qobject_cast<QLabel*>(window.Control(ControlId::Status));
  const QStringList lines = Status().split('\n');
  ASSERT_EQ(lines.size(), 3) << Status().toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Udregn igen: kendte_")))
      << Status().toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("…"))) << Status().toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(".csv i brug, 10 læst, 0 udeladt")))
      << Status().toStdString();
  EXPECT_LE(QFontMetrics(status->font()).horizontalAdvance(lines[0]),
            status->contentsRect().width());
  EXPECT_EQ(lines[1], result[0]);
  EXPECT_EQ(lines[2], result[1] + QStringLiteral(". ") + result[2]);
  EXPECT_TRUE(window.rect().contains(status->geometry()));
  EXPECT_LE(status->heightForWidth(status->width()), status->height());
  EXPECT_TRUE(answerer.boxes.empty());
}

// A window closed while it reads known marks from a FIFO that no one writes
// goes at once; the read's thread ends by itself.
TEST(KnownMarksRead, AWindowClosedWhileReadingDoesNotWaitForTheFile) {
  Fifo fifo(QStringLiteral("kendte.csv"));
  auto window = std::make_unique<FixDialogWindow>();
  window->ReadKnownMarks(QFile::encodeName(fifo.Path()).toStdString());
  ASSERT_TRUE(window->ReadingKnownMarks());
  window.reset();
  EXPECT_TRUE(WaitUntil([] { return !ReadThreadsRunning(); }));
}

TEST_F(CorrectionWindowTest, ATextThatIsNoCorrectionIsRefusedAndTheDialogStays) {
  InCorrection([this](CorrectionWindow& correction) {
    QTest::keyClicks(correction.HandField(Pattern::Red), QStringLiteral("0.1"));
    QTest::keyClicks(correction.HandField(Pattern::Green), QStringLiteral("1.5"));
    QTest::keyClick(correction.HandField(Pattern::Red), Qt::Key_Return);
    Settle();
    EXPECT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(QApplication::activeModalWidget(), &correction);
    EXPECT_EQ(correction.focusWidget(), correction.HandField(Pattern::Green));
    QTest::keyClick(&correction, Qt::Key_Escape);
  });
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text,
            QStringLiteral("Korrektionen skal være et tal imellem -1,00 og +1,00 lane"));
  EXPECT_FALSE(window.Controller().FixedErrors().Any());
}

// "Decca-gitter" shows the known marks of the chain shown, and converts its
// file of marks with the correction; "Fjern" takes both away. The file of
// marks is the known file itself: K2 converted from its readings.
TEST_F(CorrectionWindowTest, TheChartShowsTheKnownMarksAndConvertsWithTheCorrection) {
  TypeInto(ControlId::ApproxLat, QStringLiteral("55:40"));
  TypeInto(ControlId::ApproxLon, QStringLiteral("10:50"));
  QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
  Settle();
  ASSERT_NE(window.Lattice(), nullptr);
  MarkControls& marks = *window.Lattice()->Marks();
  MarkPainter& painter = window.Lattice()->Canvas()->Picture().Marks();
  const auto waitForMarks = [&marks] {
    for (int wait = 0; wait < 500 && marks.Converting(); ++wait)
      QTest::qWait(10);
    ASSERT_FALSE(marks.Converting());
  };
  const auto k2 = [&painter]() -> const ChartMark& { return painter.Marks().at(2); };
  marks.OpenFile(kKnownMarks);
  waitForMarks();
  ASSERT_EQ(k2().name, "K2");
  const GeoPosition truth = {55 * 60 + 39.927, 10 * 60 + 48.788};
  const GeoPosition uncorrected = k2().position;
  EXPECT_EQ(painter.KnownMarkCount(), 0u);
  EXPECT_TRUE(k2().correction.empty());

  BackToTheDialog();
  window.SetKnownMarksChooser([] { return kKnownMarks; });
  InCorrection([this](CorrectionWindow& correction) {
    QTest::mouseClick(correction.KnownMarksButton(), Qt::LeftButton);
    WaitForKnownMarks();
    QTest::keyClick(correction.HandField(Pattern::Red), Qt::Key_Return);
  });
  waitForMarks();
  EXPECT_EQ(painter.KnownMarkCount(), 10u);
  // As Calculate corrects the readings noted at K2, and nearer the truth.
  CalculationRequest request;
  request.readings = {Chain7B, LaneCountOfReading("1D 2.464", Pattern::Red),
                      LaneCountOfReading("1B 45.679", Pattern::Green),
                      LaneCountOfReading("1A 51.309", Pattern::Purple)};
  request.position = truth;
  request.calibration = &window.Controller().FixedErrors().Current();
  const GeoPosition corrected = Calculate(request).position;
  EXPECT_NEAR(k2().position.latMinutes, corrected.latMinutes, 1e-9);
  EXPECT_NEAR(k2().position.lonMinutes, corrected.lonMinutes, 1e-9);
  EXPECT_LT(DistanceMetres(k2().position, truth), DistanceMetres(uncorrected, truth) - 20.0);

  // A click on K2 says the correction applied.
  window.Lattice()->activateWindow();
  LatticeCanvas& canvas = *window.Lattice()->Canvas();
  const ScreenPoint at = ToScreen(canvas.View(), k2().position);
  QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier,
                    QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
  ASSERT_TRUE(marks.Panel()->isVisible());
  EXPECT_TRUE(marks.PanelText()->text().contains(
      QString::fromUtf8("\nKorrigeret: rød −0.10, grøn +0.05, violet −0.02 (10 kendte mærker, "
                        "nærmeste under 1 km, kriging)\n")))
      << marks.PanelText()->text().toStdString();

  // Another chain in the list has none of these known marks; back on "7B" they return.
  auto* chain = qobject_cast<QComboBox*>(window.Control(ControlId::Chain));
  BackToTheDialog();
  chain->setFocus();
  QTest::keyClick(chain, Qt::Key_Down);
  Settle();
  ASSERT_NE(chain->currentText(), QStringLiteral("7B"));
  EXPECT_EQ(painter.KnownMarkCount(), 0u);
  QTest::keyClick(chain, Qt::Key_Up);
  Settle();
  ASSERT_EQ(chain->currentText(), QStringLiteral("7B"));
  EXPECT_EQ(painter.KnownMarkCount(), 10u);

  // "Fjern" takes the known marks away and converts the file without them.
  BackToTheDialog();
  InCorrection([](CorrectionWindow& correction) {
    QTest::keyClick(&correction, Qt::Key_F, Qt::AltModifier);
  });
  waitForMarks();
  EXPECT_EQ(painter.KnownMarkCount(), 0u);
  EXPECT_EQ(k2().position.latMinutes, uncorrected.latMinutes);
  EXPECT_EQ(k2().position.lonMinutes, uncorrected.lonMinutes);
  EXPECT_TRUE(k2().correction.empty());
  EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(CorrectionWindowTest, OnChainZeroAThereIsNoVioletToType) {
  auto* chain = qobject_cast<QComboBox*>(window.Control(ControlId::Chain));
  chain->setCurrentIndex(chain->findText(QStringLiteral("0A")));
  InCorrection([](CorrectionWindow& correction) {
    EXPECT_FALSE(correction.HandField(Pattern::Purple)->isEnabled());
    QTest::keyClick(&correction, Qt::Key_Escape);
  });
}

// Qt's own file chooser speaks the locale's language, from Qt's translations;
// what the program gives it to say (the caption, the file types) is Danish
// under any locale.
TEST_F(CorrectionWindowTest, TheFileChooserSpeaksTheLocalesLanguageAroundTheProgramsDanish) {
  struct Case {
    QLocale locale;
    QString lookIn, open, cancel;
  };
  const std::vector<Case> cases = {
      {QLocale(QLocale::Danish, QLocale::Denmark), "Kig i:", QString::fromUtf8("&Åbn"), "Annuller"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "Look in:", "&Open", "Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    InstallQtTranslations(*QCoreApplication::instance(), c.locale);
    InCorrection([&](CorrectionWindow& correction) {
      WhenFound(
          [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
          [&](QWidget* found) {
            auto* chooser = qobject_cast<QFileDialog*>(found);
            auto* label = chooser->findChild<QLabel*>(QStringLiteral("lookInLabel"));
            auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            auto* types = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(label, nullptr);
            ASSERT_NE(buttons, nullptr);
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(label->text(), c.lookIn);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), c.open);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), c.cancel);
            EXPECT_EQ(chooser->windowTitle(), QString::fromUtf8("Kendte mærker"));
            EXPECT_EQ(types->itemText(0), QString::fromUtf8("Mærker (*.csv *.gpx *.txt)"));
            // The size, type and date of each file shown whole, also in a
            // narrower chooser.
            chooser->setDirectory(QStringLiteral(SKERRIT_SOURCE_DIR "/tests/convert/data"));
            chooser->resize(chooser->width() * 3 / 4, chooser->height());
            // (The width a column's texts need is public on the base.)
            QAbstractItemView* files = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(files, nullptr);
            QHeaderView* header = qobject_cast<QTreeView*>(files)->header();
            const auto whole = [files, header](int column) {
              return header->sectionSize(column) >= files->sizeHintForColumn(column);
            };
            EXPECT_TRUE(QTest::qWaitFor([&] {
              return files->model()->rowCount(files->rootIndex()) > 0 && whole(1) && whole(2) &&
                     whole(3);
            })) << header->sectionSize(3)
                << " < " << files->sizeHintForColumn(3);
            chooser->reject();
          });
      QTest::mouseClick(correction.KnownMarksButton(), Qt::LeftButton);
      Settle();
      QTest::keyClick(&correction, Qt::Key_Escape);
    });
  }
  InstallQtTranslations(*QCoreApplication::instance(), QLocale::system());
}

// The application object installs them for the locale it runs under, as
// these tests do (CI runs them under a Danish locale too).
TEST(QtTranslations, TheApplicationSpeaksTheLanguageOfItsLocale) {
  const QLocale::Language language = QLocale::system().language();
  if (language != QLocale::Danish && language != QLocale::English && language != QLocale::C)
    GTEST_SKIP() << "a locale neither Danish nor English";
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"),
            language == QLocale::Danish ? QStringLiteral("Kig i:") : QStringLiteral("Look in:"));
}

// A file of known marks that cannot be used stops the program before its
// window opens, as a command line's mistake does.
TEST(KnownOnTheCommandLine, AFileThatCannotBeUsedIsNamedAndTheProgramEnds) {
  struct Case {
    QStringList arguments;
    QString message;
  };
  // The system's reason in the language the program runs under, as this test does.
  const QString missing = "skerrit: --known /no/such/marks.csv: cannot open: " +
                          QString::fromLocal8Bit(std::strerror(ENOENT)) + "\n";
  const std::vector<Case> cases = {
      {{"--known", "/no/such/marks.csv"}, missing},
      {{"--known=/no/such/marks.csv"}, missing},
      {{"--known"}, "skerrit: --known: a file of known marks is needed\n"},
  };
  for (const Case& c : cases) {
    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(SKERRIT_BUILT_DIALOG), c.arguments);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 2);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(errors.endsWith(c.message)) << errors.toStdString();
  }
}

// A file whose rows cannot be used is found once the window is open: named
// on standard error while the dialog goes on without it.
TEST(KnownOnTheCommandLine, AFileWhoseRowsCannotBeUsedIsNamedWhileTheWindowGoesOn) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("bad.csv"));
  QFile bad(path);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("chain,red,lat,lon\n7B,1D 2.464,55:39.927,10:48.788\n7B,1D 2.464,55:39,30\n");
  bad.close();
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(SKERRIT_BUILT_DIALOG), {QStringLiteral("--known"), path});
  const QString line =
      "skerrit: --known " + path + ":3: lon: Position skal være imellem 1:00.00 og 20:00.00\n";
  QString errors;
  for (int wait = 0; wait < 200 && !errors.contains(line); ++wait) {
    program.waitForReadyRead(100);
    errors += QString::fromUtf8(program.readAllStandardError());
  }
  EXPECT_TRUE(errors.contains(line)) << errors.toStdString();
  EXPECT_EQ(program.state(), QProcess::Running);
  program.kill();
  program.waitForFinished(5000);
}

// "-" is standard input, a pipe here, read as a file of known marks is.
TEST(KnownOnTheCommandLine, StandardInputIsTakenAsTheFile) {
  QFile known(kKnownMarks);
  ASSERT_TRUE(known.open(QIODevice::ReadOnly));
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(SKERRIT_BUILT_DIALOG),
                {QStringLiteral("--known"), QStringLiteral("-")});
  ASSERT_TRUE(program.waitForStarted(5000));
  program.write(known.readAll());
  program.closeWriteChannel();
  EXPECT_FALSE(program.waitForFinished(2000));
  const QByteArray errors = program.readAllStandardError();
  EXPECT_FALSE(errors.contains("skerrit:")) << errors.toStdString();
  program.kill();
  program.waitForFinished(5000);
}

}  // namespace
}  // namespace skerrit
