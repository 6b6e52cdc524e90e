// The dialog's command line, on the built program with no display at all (no
// X11, no Wayland, no platform named): --help, --version and a mistake are
// answered before Qt starts, so that a program that tried to open its window
// would fail instead.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <vector>

#include "res/version.h"

namespace skerrit {
namespace {

struct Outcome {
  int exitCode = -1;
  QString out;
  QString errors;
};

Outcome RunWithoutDisplay(const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.start(QStringLiteral(SKERRIT_BUILT_DIALOG), arguments);
  Outcome run;
  if (!program.waitForFinished(20000)) {
    program.kill();
    program.waitForFinished();
    return run;
  }
  if (program.exitStatus() == QProcess::NormalExit)
    run.exitCode = program.exitCode();
  run.out = QString::fromUtf8(program.readAllStandardOutput());
  run.errors = QString::fromUtf8(program.readAllStandardError());
  return run;
}

TEST(DialogCommandLine, HelpAndVersionPrintTheirTextAndEndWithoutAWindow) {
  for (const QStringList& arguments :
       {QStringList{"--help"}, QStringList{"-h"}, QStringList{"-style", "fusion", "--help"}}) {
    const Outcome run = RunWithoutDisplay(arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << ": "
                               << run.errors.toStdString();
    EXPECT_TRUE(run.out.contains("Usage: skerrit [OPTIONS]")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("--known FILE")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("-platform NAME")) << run.out.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
  }
  const Outcome version = RunWithoutDisplay({"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.errors.toStdString();
  EXPECT_EQ(version.out, QString("skerrit ") + kApplicationVersion + "\n");
}

// Qt's own options are passed over, with their values, and what is left must
// be the dialog's.
TEST(DialogCommandLine, AnUnknownOptionIsNamedOnStandardErrorWithStatusTwo) {
  struct Case {
    QStringList arguments;
    QString refused;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "--bogus"},
      {{"-platform", "offscreen", "-style", "fusion", "-reverse", "--bogus"}, "--bogus"},
      {{"--style=fusion", "-x"}, "-x"},
      {{"marks.csv"}, "marks.csv"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunWithoutDisplay(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(run.errors,
              "skerrit: The following argument was not expected: " + c.refused + " (see --help)\n");
  }
}

}  // namespace
}  // namespace skerrit
