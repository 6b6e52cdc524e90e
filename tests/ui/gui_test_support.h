// Driving the Qt window from a test as a user would: waiting for boxes and
// menus that run their own event loops, answering them, and recording them.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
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
