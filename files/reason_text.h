// The English of the reasons (see result.h), and the pieces of them that
// more than one part writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/result.h"

namespace skerrit::files {

// `what` failed for the reason that errno gives: "cannot write: Permission
// denied".
Failure SystemFailure(std::string_view what);

// `why` (CannotOpen, CannotRead) with the system's text of errno.
Failure SystemFailure(Cause why);

// The start of a reason that concerns one line of the input: "line 7: ".
std::string AtLine(long line);

// A size in whole mebibytes: "64 MiB".
std::string Mebibytes(std::uint64_t bytes);

}  // namespace skerrit::files
