// skerrit-lattice: writes a chain's lattice lines as a GeoJSON, KML or GPX
// layer for chart software.
#include <optional>

#include "layers/lattice_command_line.h"
#include "layers/lattice_run.h"

int main(int argc, char** argv) {
  skerrit::layers::LatticeRun run;
  if (const std::optional<int> status = skerrit::layers::ReadCommandLine(argc, argv, run))
    return *status;
  return skerrit::layers::RunLattice(run);
}
