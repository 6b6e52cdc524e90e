/*
 * Declares the options of skerrit-gps, has them parsed, then tests the chain and the address and
 * stores them in run. A returned status ends the program, while nullopt lets it go on.
 */
#include "gpslog/gpslog_command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "gpslog/gpslog_help_text.h"
#include "res/version.h"

namespace skerrit::gpslog {

std::optional<int> ReadCommandLine(int argc, char** argv, GpsLogRun& run) {
  CLI::App app{std::string(kGpsHelpDescription), "skerrit-gps"};
  app.footer(std::string(kGpsHelpDetails));
  app.set_version_flag("--version", std::string("skerrit-gps ") + kApplicationVersion);
  // The options write into these two strings during the parse, so they must outlive it.
  std::string chain, address;
  app.add_option("--chain", chain, "chain: 7B, 10B, 0A or 9B")->required()->type_name("CHAIN");
  app.add_option("--gps", address, "gpsd's address (default 127.0.0.1:2947)")
      ->type_name("HOST[:PORT]");
  if (const std::optional<int> status =
          cli::ParseCommandLine(app, argc, argv, "skerrit-gps", kUsageOrGpsdError))
    return *status;
  const std::optional<ChainId> named = ChainFromNameAnyCase(chain);
  if (!named) {
    std::cerr << "skerrit-gps: --chain: " << chain << " is none of 7B, 10B, 0A, 9B (see --help)\n";
    return kUsageOrGpsdError;
  }
  // The chain is stored before the address is tested, so run may be half filled when a status is
  // returned.
  run.chain = *named;
  // Without --gps the text is empty, which reads as the default host and port.
  const std::optional<gps::GpsdAddress> gpsd = gps::ReadGpsdAddress(address);
  if (!gpsd) {
    std::cerr
        << "skerrit-gps: --gps: " << address
        << " is not HOST, HOST:PORT or [IPV6]:PORT with a port from 1 to 65535 (see --help)\n";
    return kUsageOrGpsdError;
  }
  run.address = *gpsd;
  return std::nullopt;
}

}  // namespace skerrit::gpslog
