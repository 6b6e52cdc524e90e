// The calibration of a run (engine/calibration.h): the known marks of the
// --known file and the --correction values, built once before any row is
// converted and then shared, read only, by every thread that converts rows.
// What it makes of the marks goes to the error stream, one line per chain.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "datum/datum_shift.h"
#include "engine/calibration.h"

namespace skerrit::convert {

// The calibration of a run, and the --known file it was read from.
struct RunCalibration {
  Calibration calibration;
  // The --known file was a regular file, with this device and inode: the
  // output may not overwrite it.
  bool knownIsFile = false;
  dev_t knownDevice = 0;
  ino_t knownInode = 0;
};

// Builds the calibration of the known marks of `knownFile` (none when empty:
// the hand corrections alone) and of `hand`. The file is read once with
// ReadMarkFile and its rows taken as known marks on the chains' datum, a
// GPS's WGS84 columns shifted by `shift`. None, with a message naming the
// file (and the line and column of a refused row), when the file cannot be
// read, a row is refused, or it holds no mark at all ("FILE: no known
// marks"). Then, for each chain, a line on `errors`: the known marks used and
// left out (these by line, with why), and their leave-one-out error before
// and after the correction, lanes and metres; or, once, that a chain of the
// file has no usable known mark and stays uncorrected.
std::optional<RunCalibration> PrepareCalibration(const std::string& knownFile,
                                                 const std::vector<HandCorrection>& hand,
                                                 datum::DatumShift shift, std::FILE* errors);

}  // namespace skerrit::convert
