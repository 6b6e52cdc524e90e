// The windows' one reader of files: a file of marks for "Decca-gitter" and
// the known marks of "Korrektion" and --known are read, and what is made of
// them built, off the GUI thread (ui/dialog/background_read.h), so that no
// window waits on a file, a FIFO without a writer or a file that never ends
// among them. The finished read's step runs on the GUI thread; while the read
// is under way its progress is told now and then.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

#include "ui/dialog/background_read.h"

namespace skerrit {

class FileReader : public QObject {
  Q_OBJECT

 public:
  explicit FileReader(QObject* parent);

  // Told on the GUI thread, every kProgressMilliseconds while a read is under
  // way: the rows read so far, and whether the file is read and what is made
  // of it under way.
  using ProgressShown = std::function<void(long rows, bool read)>;

  // Starts reading `path` with `work` (see BackgroundRead::Start); a read
  // still under way is stopped first, its step never run.
  void Start(const std::string& path, BackgroundRead::Work work, ProgressShown progress = {});
  // Stops the read under way, without waiting for it.
  void Stop();
  bool Reading() const { return read_.Reading(); }

  // How often the progress is told, milliseconds.
  static constexpr int kProgressMilliseconds = 200;

 private:
  void Tick();

  BackgroundRead read_;
  QTimer ticks_;
  ProgressShown progress_;
};

}  // namespace skerrit
