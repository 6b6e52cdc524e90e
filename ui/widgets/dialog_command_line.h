// The dialog's command line: its own options, read before Qt starts, so that
// --help, --version and a mistake need no display and open no window. Qt's
// own options (-platform NAME, -style NAME, -display DISPLAY, ...) are passed
// over here and left to Qt.
#pragma once

#include <optional>
#include <string>

namespace skerrit {

// What the dialog starts with.
struct DialogStart {
  // The file of "--known FILE": the known marks the dialog starts with.
  std::optional<std::string> knownMarks;
  // "--gps [HOST[:PORT]]": where gpsd listens (tested, as typed; empty for
  // gpsd's default), and "Følg GPS" turned on when the dialog opens.
  std::optional<std::string> gps;
};

// The exit status of a mistake on the command line.
inline constexpr int kBadCommandLine = 2;

// Why the file of --known cannot be opened at all, in the command line's
// English ("cannot open: No such file or directory"); none when it may ("-"
// is standard input). Asked
// of the file's name only, so that a FIFO without a writer is not waited on:
// what it holds is read once the window is open.
std::optional<std::string> KnownFileUnopenable(const std::string& path);

// Reads `argv` into `start`. None when the dialog is to open; else the exit
// status: 0 once --help or --version is on standard output, kBadCommandLine
// once a line "skerrit: what is wrong (see --help)" is on standard error.
std::optional<int> ReadCommandLine(int argc, char** argv, DialogStart& start);

}  // namespace skerrit
