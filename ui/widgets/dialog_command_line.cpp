/*
 * Reads the dialog's command line into a DialogStart, or gives the exit status with which the
 * program should end instead. Qt's own options are first left out of a copy of the argument list,
 * because the parser does not know them; argv itself is unchanged for Qt to read. What remains is
 * parsed, and then the file of known marks and the gpsd address are checked, so that a mistake is
 * reported on standard error before a window opens.
 */
#include "ui/widgets/dialog_command_line.h"

#include <sys/stat.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "files/reason_text.h"
#include "files/result.h"
#include "gps/gpsd_address.h"
#include "res/version.h"

namespace skerrit {
namespace {

// The line breaks are part of the help text, so new wording has to be wrapped by hand.
constexpr std::string_view kDescription =
    "Opens the Skerrit dialog, in Danish, which converts between a position and the\n"
    "readings of the Decca Navigator chains 7B, 10B, 0A and 9B, both ways, and\n"
    "draws the chain's lattice as a chart.";

// A raw string, printed with its breaks and indents as they stand. The exit status 2 is written
// out here and must agree with kBadCommandLine.
constexpr std::string_view kDetails = R"(Qt's options:
  The options of every Qt program are taken too and left to Qt, such as
  -platform NAME, -style NAME, -display DISPLAY and -reverse (see Qt's
  documentation).

Exit status: 0 once the dialog is closed, 2 for a usage error or a file of
  known marks that cannot be opened, with one line on standard error naming
  it; the window does not open then. The known marks are read once the window
  is open; a file whose marks cannot be used is named on standard error and in
  the window, which goes on without them.

See also skerrit-convert(1), for a whole CSV file of marks, and
  skerrit-lattice(1), for a chain's lattice as a layer for chart software.
)";

// Qt's own options, without their dash, as QGuiApplication, QApplication and
// the X11 platform take them, with one dash or two: those whose value is the
// next argument, those that stand alone, and those that also take their
// value after "=".
constexpr std::array<std::string_view, 17> kQtOptionsWithValue = {"platform",
                                                                  "platformpluginpath",
                                                                  "platformtheme",
                                                                  "plugin",
                                                                  "qwindowgeometry",
                                                                  "geometry",
                                                                  "qwindowicon",
                                                                  "icon",
                                                                  "qwindowtitle",
                                                                  "title",
                                                                  "session",
                                                                  "style",
                                                                  "stylesheet",
                                                                  "display",
                                                                  "name",
                                                                  "visual",
                                                                  "qmljsdebugger"};
// The count is part of the type, so adding a name means raising it too; more names than the count
// do not compile.
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "testability", "widgetcount",
                                                      "nograb",  "dograb",      "sync"};
// These names stand in kQtOptionsWithValue as well, since they take their value either way:
// "-style fusion" is two arguments, "-style=fusion" one.
constexpr std::array<std::string_view, 3> kQtOptionsWithEquals = {"style", "stylesheet",
                                                                  "qmljsdebugger"};

// Compares whole names, capitals included, so a shortened or misspelt Qt option is not recognised
// and goes on to the parser.
template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The arguments of `argv` but Qt's options and their values.
std::vector<char*> WithoutQtOptions(int argc, char** argv) {
  // Keeps the program's name, or nothing when argc is 0. The result holds argv's own pointers, so
  // it is usable only while argv is.
  std::vector<char*> own(argv, argv + std::min(argc, 1));
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    // Plain values, a lone "-" (standard input for --known) and "--" are no Qt options and are
    // kept.
    if (argument.size() < 2 || argument[0] != '-' || argument == "--") {
      own.push_back(argv[i]);
      continue;
    }
    // One dash or two are cut off alike, so "-style" and "--style" both give "style".
    const std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
    const std::size_t equals = name.find('=');
    // Only the listed names are dropped with "=": "--style=fusion" goes, but "-platform=xcb" is
    // found in no list and reaches the parser.
    if (equals != std::string_view::npos && OneOf(kQtOptionsWithEquals, name.substr(0, equals)))
      continue;
    if (OneOf(kQtFlags, name))
      continue;
    if (OneOf(kQtOptionsWithValue, name)) {
      // For "-display :0" both arguments are skipped. When the option comes last the index merely
      // passes argc and the loop ends.
      ++i;  // its value, whatever it looks like, as Qt takes it
      continue;
    }
    // An unknown option is kept on purpose, so that the parser can report it.
    own.push_back(argv[i]);
  }
  return own;
}

}  // namespace

// Gives the reason in English words, or none when the file can be opened. It only asks about the
// file and does not read it, so marks that cannot be used are not noticed here.
std::optional<std::string> KnownFileUnopenable(const std::string& path) {
  if (path == "-")
    return std::nullopt;  // standard input, which the file of marks reads as a file
  struct stat status {};
  // access is asked only after stat has succeeded, so errno still belongs to whichever call
  // failed.
  if (::stat(path.c_str(), &status) != 0 || ::access(path.c_str(), R_OK) != 0)
    return files::EnglishWords(files::SystemFailure(files::Cause::CannotOpen));
  // A directory can pass both tests above, so it needs its own.
  if (S_ISDIR(status.st_mode))
    return files::EnglishWords(files::Failure(files::Cause::IsDirectory));
  return std::nullopt;
}

// None means go on and open the dialog; a number means exit with it. `start` may be partly filled
// when a number is returned, as with a good --known and a bad --gps, so the result must be looked
// at first.
std::optional<int> ReadCommandLine(int argc, char** argv, DialogStart& start) {
  CLI::App app{std::string(kDescription), "skerrit"};
  app.footer(std::string(kDetails));
  app.set_version_flag("--version", std::string("skerrit ") + kApplicationVersion);
  std::vector<std::string> known;
  // A value is optional to the parser, so that "--known" alone gets the message below. The vector
  // shows whether one came, and app.count whether the option was given at all.
  app.add_option("--known", known, "start with the known marks of FILE (a CSV or GPX file)")
      ->type_name("FILE")
      ->expected(0, 1);
  std::vector<std::string> gps;
  app.add_option("--gps", gps, "follow the GPS through gpsd (default 127.0.0.1:2947)")
      ->type_name("HOST[:PORT]")
      ->expected(0, 1);
  std::vector<char*> own = WithoutQtOptions(argc, argv);
  // The count comes from the filtered list and not from argc, since `own` may be shorter and has
  // no null at its end.
  if (const std::optional<int> status = cli::ParseCommandLine(
          app, static_cast<int>(own.size()), own.data(), "skerrit", kBadCommandLine))
    return status;
  if (app.count("--known") > 0) {
    // Covers both the option without a value and one with an empty value.
    if (known.empty() || known.front().empty()) {
      std::cerr << "skerrit: --known: a file of known marks is needed\n";
      return kBadCommandLine;
    }
    if (const std::optional<std::string> why = KnownFileUnopenable(known.front())) {
      std::cerr << "skerrit: --known " << known.front() << ": " << *why << "\n";
      return kBadCommandLine;
    }
    start.knownMarks = known.front();
  }
  if (app.count("--gps") > 0) {
    // "--gps" alone becomes the empty text, which is checked and stored like a typed address.
    const std::string address = gps.empty() ? std::string() : gps.front();
    if (!gps::ReadGpsdAddress(address)) {
      std::cerr << "skerrit: --gps: not an address of gpsd, HOST[:PORT]: " << address << "\n";
      return kBadCommandLine;
    }
    // Keeps the text as given; the address read from it above served only as a check.
    start.gps = address;
  }
  return std::nullopt;
}

}  // namespace skerrit
