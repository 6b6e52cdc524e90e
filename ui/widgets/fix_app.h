// The application object: names the application after its executable and
// runs the main dialog modally; the program ends when the dialog closes.
#pragma once

#include <QApplication>

#include "ui/widgets/dialog_command_line.h"

namespace skerrit {

class CFixApp : public QApplication {
  Q_OBJECT

 public:
  // `start` is what the command line asked for (ui/widgets/dialog_command_line.h).
  CFixApp(int& argc, char** argv, DialogStart start = {});

  // Runs the main dialog until it closes. Returns false: the program has no
  // message loop of its own and ends afterwards. With known marks to start
  // with the dialog takes that file's; a file that cannot be used is named on
  // standard error, with why, and the dialog does not open.
  bool InitInstance();

  // The program's exit status: 0, or kBadCommandLine.
  int ExitStatus() const { return exitStatus_; }

 private:
  DialogStart start_;
  int exitStatus_ = 0;
};

}  // namespace skerrit
