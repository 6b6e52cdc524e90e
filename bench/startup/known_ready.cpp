// The dialog started with a file of known marks, as `skerrit --known FILE`
// starts it: the milliseconds from the start of the read to the window
// shown, to the first count of marks on the status line (or the word that
// the calibration is being built, when the read ends before a count), and to the
// calibration in use (the read, the rows taken as known marks and the
// calibration built, all off the GUI thread), and the longest the GUI thread
// went without handling its events meanwhile.
//
//   known_ready FILE [--seconds N]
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
    std::fprintf(stderr, "usage: known_ready FILE [--seconds N]\n");
    return 2;
  }
  const std::string file = argv[1];
  int seconds = kDefaultSeconds;
  if (argc >= 4 && std::strcmp(argv[2], "--seconds") == 0)
    seconds = std::atoi(argv[3]);

  QElapsedTimer clock;
  clock.start();
  skerrit::FixDialogWindow dialog;
  dialog.ReadKnownMarks(file, [](const skerrit::CorrectionSetting::Refusal& refused) {
    std::fprintf(stderr, "known_ready: %s\n", refused.english.c_str());
  });
  dialog.show();
  const auto* status = qobject_cast<QLabel*>(dialog.Control(skerrit::ControlId::Status));

  qint64 shown = -1, counted = -1, lastBeat = 0, longestGap = 0;
  QTimer beat;
  beat.setInterval(kBeatMilliseconds);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longestGap = std::max(longestGap, now - lastBeat);
    lastBeat = now;
    if (shown < 0 && dialog.windowHandle() != nullptr && dialog.windowHandle()->isExposed())
      shown = now;
    const QString said = status->text();
    if (counted < 0 && (said.startsWith(QStringLiteral("Beregner")) ||
                        (said.startsWith(QStringLiteral("Læser kendte mærker … (")) &&
                         !said.startsWith(QStringLiteral("Læser kendte mærker … (0)")))))
      counted = now;
    if (!dialog.ReadingKnownMarks() || now > seconds * 1000LL)
      app.quit();
  });
  beat.start();
  app.exec();
  const qint64 ready = clock.elapsed();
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
  std::fflush(stdout);
  // A build still under way is not waited for.
  std::_Exit(0);
}
