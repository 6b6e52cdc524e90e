// What the chart lacks is named, with the Debian package that holds it, on
// the real window: the coast reader module, which these tests do not have
// where they look for it (beside their own program), on the chart's line; the
// print module in the message of a print and of an SVG. A process opens the
// print module once, so each case of it runs in a process of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "tests/ui/gui_test_support.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/lattice_window.h"
#include "ui/widgets/print_module.h"

namespace skerrit {
namespace {

using testing::BoxAnswerer;
using testing::Settle;

// The print module of a case, for the process that runs it; the running
// program's own (which is not there) without it.
constexpr char kModuleVariable[] = "SKERRIT_TEST_PRINT_MODULE";
// What that process's messages are to say of the module: how it begins and
// ends (the loader's reason between them is in the locale's language).
constexpr char kBeginsVariable[] = "SKERRIT_TEST_PRINT_MODULE_BEGINS";
constexpr char kEndsVariable[] = "SKERRIT_TEST_PRINT_MODULE_ENDS";

class MissingPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
    Settle();
    lattice = window.Lattice();
    ASSERT_NE(lattice, nullptr);
  }

  QTemporaryDir dir;
  FixDialogWindow window;
  LatticeWindow* lattice = nullptr;
  BoxAnswerer answerer;
};

TEST_F(MissingPartTest, TheChartNamesTheCoastModuleItLacksAndItsPackage) {
  const QLabel* line = lattice->MissingLine();
  EXPECT_TRUE(line->isVisible());
  EXPECT_TRUE(line->text().startsWith(QStringLiteral("Ingen kyst: /")))
      << line->text().toStdString();
  EXPECT_TRUE(
      line->text().endsWith(QStringLiteral("/skerrit-coast.so findes ikke (pakken skerrit)")))
      << line->text().toStdString();
}

// Run by the test below, in a process of its own.
TEST_F(MissingPartTest, DISABLED_PrintAndSvgSayWhyTheModuleIsMissing) {
  const QString module = qEnvironmentVariable(kModuleVariable);
  if (!module.isEmpty())
    UsePrintModule(module);
  ASSERT_EQ(OpenedPrintModule(), nullptr);
  const QString begins = qEnvironmentVariable(kBeginsVariable);
  const QString ends = qEnvironmentVariable(kEndsVariable);
  const QString pdf = dir.filePath(QStringLiteral("kort.pdf"));
  lattice->SetPrintChooser([&](const ChartChoice& last) {
    return PrintRequest{last, {QString(), pdf}};
  });
  QTest::mouseClick(lattice->PrintButton(), Qt::LeftButton);
  Settle();
  const QString svg = dir.filePath(QStringLiteral("gitter.svg"));
  lattice->SetFileChooser([&] { return svg; });
  QTest::mouseClick(lattice->SaveButton(), Qt::LeftButton);
  Settle();
  ASSERT_EQ(answerer.boxes.size(), 2u);
  const QString printed = answerer.boxes[0].text;
  const QString saved = answerer.boxes[1].text;
  EXPECT_TRUE(printed.startsWith(QStringLiteral("Kortet kunne ikke udskrives til ") + pdf +
                                 QStringLiteral(".\n") + begins))
      << printed.toStdString();
  EXPECT_TRUE(saved.startsWith(QStringLiteral("Billedet kunne ikke gemmes: ") + svg +
                               QLatin1Char('\n') + begins))
      << saved.toStdString();
  EXPECT_TRUE(printed.endsWith(ends)) << printed.toStdString();
  EXPECT_TRUE(saved.endsWith(ends)) << saved.toStdString();
}

TEST(MissingPrintModule, PrintAndSvgNameTheModuleAndItsPackage) {
  struct Case {
    QString module;  // the empty text: the program's own place, where it is not
    QString begins, ends;
  };
  const QString notElf = QStringLiteral(SKERRIT_SOURCE_DIR "/README.md");
  const QString ownPlace = QStringLiteral(SKERRIT_BUILD_DIR "/tests/lib/skerrit/skerrit-print.so");
  const std::vector<Case> cases = {
      {QString(), ownPlace + QStringLiteral(" findes ikke (pakken skerrit)"), QString()},
      {notElf, QString::fromUtf8("skerrit-print.so kunne ikke indlæses: ") + notElf + ": ",
       QStringLiteral(" (pakken skerrit)")},
  };
  for (const Case& c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kModuleVariable), c.module);
    environment.insert(QString::fromLatin1(kBeginsVariable), c.begins);
    environment.insert(QString::fromLatin1(kEndsVariable), c.ends);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral(
                   "--gtest_filter=MissingPartTest.DISABLED_PrintAndSvgSayWhyTheModuleIsMissing"),
               QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << c.begins.toStdString() << "\n" << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  }
}

}  // namespace
}  // namespace skerrit
