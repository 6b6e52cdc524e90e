// Reading the command line of skerrit, skerrit-convert and skerrit-lattice alike.
#pragma once

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace skerrit::cli {

// Parses `argv` into `app`'s options. None when the program goes on; else
// its exit status: 0 once CLI11 has printed --help or --version, and
// `bad_option_status` once a line "PROGRAM: what is wrong (see --help)" is
// on standard error.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv,
                                           std::string_view program, int bad_option_status) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
      return app.exit(error);  // --help or --version
    std::string message = error.what();
    while (!message.empty() && message.back() == '\n')
      message.pop_back();
    std::cerr << program << ": " << message << " (see --help)\n";
    return bad_option_status;
  }
  return std::nullopt;
}

}  // namespace skerrit::cli
