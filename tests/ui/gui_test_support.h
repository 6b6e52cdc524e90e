// Driving the Qt window from a test as a user would: waiting for boxes and
// menus that run their own event loops, answering them, and recording them.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

// Lets the test framework print a QString as text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace skerrit::testing {

// Polls every few milliseconds until `find` returns a widget, then calls
// `act` with it once; reports a failure when none appears within the
// deadline. Runs inside whatever event loop is active, modal ones included.
void WhenFound(std::function<QWidget*()> find, std::function<void(QWidget*)> act,
               int deadlineMilliseconds = 5000);

// Lets queued field tests and the boxes they open run to their end.
void Settle();

// Answers every warning box of the application with its OK button, and
// every question box as `answers` says, and keeps what each one showed.
class BoxAnswerer : public QObject {
 public:
  struct Box {
    QString text;
    QString caption;
    QMessageBox::Icon icon;
    QStringList buttons;    // their texts, in the box's order; a question's Ja and Nej
    QString defaultButton;  // the text of the one Enter presses
  };
  // A click on Ja or Nej, or the Enter key.
  enum class Answer { Yes, No, Enter };

  BoxAnswerer();
  std::vector<Box> boxes;
  // The answers to the next questions, in turn; with none left, Enter.
  std::deque<Answer> answers;

 private:
  void Poll();
  QTimer timer_;
};

// Waits, the event loop running, until `done` holds or the deadline passes;
// returns whether it held.
bool WaitUntil(const std::function<bool()>& done, int deadlineMilliseconds = 5000);

// A FIFO named `name` in a folder of its own, with no writer until the test
// opens one: a file that a reader waits on for ever.
class Fifo {
 public:
  explicit Fifo(const QString& name);
  ~Fifo();
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  const QString& Path() const { return path_; }
  // Opens the writing end once a reader has the FIFO open (within the
  // deadline); false when none did.
  bool OpenWriter();
  // Writes `bytes` whole; false when it could not.
  bool Write(const QByteArray& bytes);
  // Closes the writing end: the reader reads the end of the file.
  void CloseWriter();

 private:
  QTemporaryDir folder_;
  QString path_;
  int writer_ = -1;
};

// Stands in for the desktop's handler of a URL scheme while it lives.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  explicit UrlRecorder(const QString& scheme);
  ~UrlRecorder() override;

  std::vector<QUrl> opened;

 public slots:
  void Open(const QUrl& url);

 private:
  QString scheme_;
};

}  // namespace skerrit::testing
