// The application object: names the application after its executable and
// runs the main dialog modally; the program ends when the dialog closes.
#pragma once

#include <QApplication>

namespace skerrit {

class CFixApp : public QApplication {
  Q_OBJECT

 public:
  CFixApp(int& argc, char** argv);

  // Runs the main dialog until it closes. Returns false: the program has no
  // message loop of its own and ends afterwards. With "--known FILE" on the
  // command line the dialog starts with that file's known marks; a file that
  // cannot be used is named on standard error, with why, and the dialog does
  // not open.
  bool InitInstance();

  // The program's exit status: 0, or kBadCommandLine.
  int ExitStatus() const { return exitStatus_; }
  static constexpr int kBadCommandLine = 2;

 private:
  int exitStatus_ = 0;
};

}  // namespace skerrit
