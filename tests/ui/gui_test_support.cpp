/*
 * Keeps the Qt event loop turning while a test waits, so windows, timers and queued calls go on
 * meanwhile. The waiting helpers poll a condition against a deadline, and the FIFO's writer uses
 * the same polling to meet its reader. Modal boxes block the code that opened them, so they are
 * answered from timers that fire inside the box's own loop.
 */
#include "tests/ui/gui_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skerrit::testing {

bool WaitUntil(const std::function<bool()>& done, int deadlineMilliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > deadlineMilliseconds)
      return false;
    QTest::qWait(10);
  }
  return true;
}

// `folder_` is declared before `path_`, so the folder exists when the path is built from it.
Fifo::Fifo(const QString& name) : path_(folder_.filePath(name)) {
  EXPECT_EQ(::mkfifo(QFile::encodeName(path_).constData(), 0600), 0) << std::strerror(errno);
}

Fifo::~Fifo() {
  CloseWriter();
}

bool Fifo::OpenWriter() {
  // Without a reader a writer is refused (ENXIO) rather than kept waiting.
  return WaitUntil([this] {
    writer_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return writer_ >= 0;
  });
}

bool Fifo::Write(const QByteArray& bytes) {
  qsizetype written = 0;
  // A non-blocking write may take only part: after 4096 of 10000 bytes, the next call starts at
  // 4096 with 5904 left. A full pipe gives EAGAIN and is tried again.
  while (writer_ >= 0 && written < bytes.size()) {
    const ssize_t wrote = ::write(writer_, bytes.constData() + written,
                                  static_cast<std::size_t>(bytes.size() - written));
    if (wrote > 0)
      written += wrote;
    else if (wrote < 0 && errno != EAGAIN)
      return false;
    else
      QTest::qWait(1);
  }
  return writer_ >= 0;
}

void Fifo::CloseWriter() {
  if (writer_ >= 0)
    ::close(writer_);
  // Makes a second close, such as the destructor's, do nothing.
  writer_ = -1;
}

void WhenFound(std::function<QWidget*()> find, std::function<void(QWidget*)> act,
               int deadlineMilliseconds) {
  auto* timer = new QTimer(qApp);
  // Shared with the lambda, because this function returns before the timer first fires.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    QWidget* found = find();
    if (found == nullptr && clock->elapsed() < deadlineMilliseconds)
      return;
    // Stopped before `act`, which may run an event loop where the timer would fire again.
    timer->stop();
    timer->deleteLater();
    if (found == nullptr) {
      ADD_FAILURE() << "the expected window did not appear";
      return;
    }
    act(found);
  });
  timer->start(5);
}

void Settle() {
  QTest::qWait(50);
}

BoxAnswerer::BoxAnswerer() {
  connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Poll);
  timer_.start(5);
}

void BoxAnswerer::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible())
    return;
  QStringList buttons;
  for (QAbstractButton* button : box->buttons())
    buttons << button->text();
  const QString defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
  // Recorded before the answer, which closes the box.
  boxes.push_back({box->text(), box->windowTitle(), box->icon(), buttons, defaultText});
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
    QTest::mouseClick(ok, Qt::LeftButton);
    return;
  }
  QAbstractButton* yes = box->button(QMessageBox::Yes);
  QAbstractButton* no = box->button(QMessageBox::No);
  if (yes == nullptr || no == nullptr) {
    ADD_FAILURE() << "a box with neither OK nor Yes and No";
    // Closes the box so the code waiting on it can go on.
    box->reject();
    return;
  }
  Answer answer = Answer::Enter;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  if (answer == Answer::Enter)
    QTest::keyClick(box, Qt::Key_Return);
  else
    QTest::mouseClick(answer == Answer::Yes ? yes : no, Qt::LeftButton);
}

UrlRecorder::UrlRecorder(const QString& scheme) : scheme_(scheme) {
  // Qt calls the slot by this name.
  QDesktopServices::setUrlHandler(scheme_, this, "Open");
}

UrlRecorder::~UrlRecorder() {
  QDesktopServices::unsetUrlHandler(scheme_);
}

void UrlRecorder::Open(const QUrl& url) {
  opened.push_back(url);
}

}  // namespace skerrit::testing
