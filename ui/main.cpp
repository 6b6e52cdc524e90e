#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ui/dialog/background_read.h"
#include "ui/widgets/dialog_command_line.h"
#include "ui/widgets/fix_app.h"

int main(int argc, char** argv) {
  // Under a file-size limit a save or a print ends with its message, the file
  // too large for the disk, and the program goes on.
  std::signal(SIGXFSZ, SIG_IGN);
  // A file that cannot be opened is named with the system's reason in the
  // user's language, as it is once Qt has taken the locale; numbers stay
  // without it.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  // Before Qt starts: --help, --version and a mistake need no display.
  skerrit::DialogStart start;
  if (const std::optional<int> status = skerrit::ReadCommandLine(argc, argv, start))
    return *status;
  skerrit::CFixApp app(argc, argv, start);
  app.InitInstance();
  // A read left behind, blocked on a FIFO whose writer never writes, is not
  // waited for, nor are the program's statics taken from under it.
  if (skerrit::ReadThreadsRunning()) {
    std::fflush(nullptr);
    std::_Exit(app.ExitStatus());
  }
  return app.ExitStatus();
}
