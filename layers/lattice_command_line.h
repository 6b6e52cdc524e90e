// The command line of skerrit-lattice: its options with their help, read and
// tested into the LatticeRun it asks for (layers/lattice_run.h).
#pragma once

#include <optional>

#include "layers/lattice_run.h"

namespace skerrit::layers {

// Reads `argv` into `run`. None when the run goes on; else its exit status:
// kWritten once --help or --version is printed, kUsageOrOutputError once a
// line "skerrit-lattice: ..." on standard error says what is wrong.
std::optional<int> ReadCommandLine(int argc, char** argv, LatticeRun& run);

}  // namespace skerrit::layers
