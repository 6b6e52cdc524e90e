#include "ui/widgets/file_reader.h"

#include <utility>

namespace skerrit {

FileReader::FileReader(QObject* parent)
    : QObject(parent),
      // A queued call to this object is dropped when it goes: a read that
      // ends after the window never reaches it.
      read_([this](std::function<void()> step) {
        QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
      }) {
  ticks_.setInterval(kProgressMilliseconds);
  connect(&ticks_, &QTimer::timeout, this, &FileReader::Tick);
}

void FileReader::Start(const std::string& path, BackgroundRead::Work work, ProgressShown progress) {
  progress_ = std::move(progress);
  read_.Start(path, [this, work = std::move(work)](const std::string& file, ReadProgress& shared) {
    std::function<void()> step = work(file, shared);
    // Runs on the GUI thread, as Tick does.
    return std::function<void()>([this, step = std::move(step)] {
      ticks_.stop();
      step();
    });
  });
  if (progress_)
    ticks_.start();
}

void FileReader::Stop() {
  read_.Stop();
  ticks_.stop();
}

void FileReader::Tick() {
  const ReadProgress* progress = read_.Progress();
  if (progress == nullptr) {
    ticks_.stop();
    return;
  }
  if (progress_)
    progress_(progress->rows.load(), progress->read.load());
}

}  // namespace skerrit
