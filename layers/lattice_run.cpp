/*
 * Carries out one prepared run in a fixed order: open the output, compute the lines, build the
 * whole text, write it and commit.
 */
#include "layers/lattice_run.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "engine/prepared_chain.h"
#include "files/output_file.h"
#include "files/result.h"

namespace skerrit::layers {

int RunLattice(const LatticeRun& run) {
  files::OutputFile file;
  // This name is for messages only; Open gets the path as typed, empty or "-" included.
  const std::string outputName =
      run.output.empty() || run.output == "-" ? "standard output" : run.output;
  if (const files::Result<void> opened = file.Open(run.output); !opened) {
    std::cerr << "skerrit-lattice: " << outputName << ": " << opened.Reason() << "\n";
    return kUsageOrOutputError;
  }
  const std::vector<LatticeLine> lines =
      LatticeLines(*PrepareChain(run.chain), run.region, run.options);
  const std::string text = LayerText(lines, run.chain, run.format, run.datum);
  std::fwrite(text.data(), 1, text.size(), file.Stream());
  // Must come last: the help promises that a file is replaced only once the whole output is
  // written.
  if (const files::Result<void> committed = file.Commit(); !committed) {
    std::cerr << "skerrit-lattice: " << outputName << ": " << committed.Reason() << "\n";
    return kUsageOrOutputError;
  }
  return kWritten;
}

}  // namespace skerrit::layers
