// The process's standard descriptors, made safe before the converter opens
// any file.
#pragma once

namespace skerrit::convert {

// A standard descriptor that was closed (`>&-`) is opened on /dev/null before
// anything else is opened, or the next file opened would take its number: the
// output would go into the spooled input, a message into the output file. It
// is opened the other way round (standard input for writing, the others for
// reading), so that using it fails as it did while closed: a closed standard
// output still makes the write, and the run, fail. False when one could not
// be reserved.
bool ReserveStandardDescriptors();

}  // namespace skerrit::convert
