// The dialog started with a file of known marks, as `skerrit --known FILE`
// starts it: the milliseconds from the start of the read to the window
// shown, to the first count of marks on the status line (or the word that
// the calibration is being built, when the read ends before a count), and to the
// calibration in use (the read, the rows taken as known marks and the
// calibration built, all off the GUI thread), and the longest the GUI thread
// went without handling its events meanwhile. With --hand, a hand
// correction of 0.10 lane on red of "7B" is then taken as "OK" in
// "Korrektion" takes it: the milliseconds to the calibration built again with
// it, and the longest the GUI thread went unanswered from the "OK" on.
//
//   known_ready FILE [--seconds N] [--hand]
//
// Gives up after N seconds (default 1200) and says how far the read came.
// Runs on any Qt platform (QT_QPA_PLATFORM=offscreen or a virtual X display).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/widgets/fix_dialog_window.h"

namespace {

constexpr int kDefaultSeconds = 1200;
constexpr int kBeatMilliseconds = 10;  // how often the GUI thread is asked to answer

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: known_ready FILE [--seconds N] [--hand]\n");
    return 2;
  }
  const std::string file = argv[1];
  int seconds = kDefaultSeconds;
  bool hand = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
      seconds = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--hand") == 0)
      hand = true;
  }

  QElapsedTimer clock;
  clock.start();
  skerrit::FixDialogWindow dialog;
  dialog.ReadKnownMarks(file, [](const skerrit::CorrectionSetting::Refusal& refused) {
    std::fprintf(stderr, "known_ready: %s\n", refused.english.c_str());
  });
  dialog.show();
  const auto* status = qobject_cast<QLabel*>(dialog.Control(skerrit::ControlId::Status));

  qint64 shown = -1, counted = -1, lastBeat = 0, longestGap = 0;
  qint64 ready = -1, handTaken = -1, handReady = -1, handGap = 0;
  QTimer beat;
  beat.setInterval(kBeatMilliseconds);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (handTaken < 0)
      longestGap = std::max(longestGap, now - lastBeat);
    else
      handGap = std::max(handGap, now - lastBeat);
    lastBeat = now;
    if (shown < 0 && dialog.windowHandle() != nullptr && dialog.windowHandle()->isExposed())
      shown = now;
    const QString said = status->text();
    if (counted < 0 && (said.startsWith(QStringLiteral("Beregner")) ||
                        (said.startsWith(QStringLiteral("Læser kendte mærker … (")) &&
                         !said.startsWith(QStringLiteral("Læser kendte mærker … (0)")))))
      counted = now;
    if (now > seconds * 1000LL) {
      app.quit();
    } else if (ready < 0 && !dialog.ReadingKnownMarks()) {
      ready = now;
      if (!hand) {
        app.quit();
        return;
      }
      skerrit::CorrectionSetting setting = dialog.Controller().FixedErrors();
      setting.SetHandCorrection(skerrit::Chain7B, {"+0.10", "", ""});
      handTaken = clock.elapsed();
      dialog.TakeCorrection(setting);
      lastBeat = clock.elapsed();
      handGap = lastBeat - handTaken;
    } else if (handTaken >= 0 && !dialog.BuildingCalibration()) {
      handReady = now;
      app.quit();
    }
  });
  beat.start();
  app.exec();
  std::printf("window shown: %lld ms\n", static_cast<long long>(shown));
  std::printf("first count on the status line: %lld ms\n", static_cast<long long>(counted));
  if (dialog.ReadingKnownMarks()) {
    std::printf("calibration not ready after %d s; status: %s\n", seconds,
                status->text().toStdString().c_str());
  } else {
    std::printf("calibration in use: %lld ms (%zu known marks used)\n",
                static_cast<long long>(ready), dialog.Controller().UsedKnownMarks().size());
  }
  std::printf("longest the window went unanswered: %lld ms\n", static_cast<long long>(longestGap));
  if (handTaken >= 0 && handReady >= 0) {
    std::printf("hand correction: calibration built again in %lld ms\n",
                static_cast<long long>(handReady - handTaken));
    std::printf("longest the window went unanswered from the OK on: %lld ms\n",
                static_cast<long long>(handGap));
  } else if (handTaken >= 0) {
    std::printf("hand correction: not built after %d s\n", seconds);
  }
  std::fflush(stdout);
  // A build still under way is not waited for.
  std::_Exit(0);
}
