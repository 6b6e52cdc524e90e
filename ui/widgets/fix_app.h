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
  // with the dialog opens at once and reads that file's meanwhile; a file
  // whose marks cannot be used is named on standard error, with why, and in
  // the window, which goes on without them.
  bool InitInstance();

  // The program's exit status: 0.
  int ExitStatus() const { return exitStatus_; }

 private:
  DialogStart start_;
  int exitStatus_ = 0;
};

}  // namespace skerrit
