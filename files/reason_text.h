// The pieces of the reasons (see result.h) that more than one part writes.
#pragma once

#include <string>
#include <string_view>

#include "files/result.h"

namespace skerrit::files {

// `what` failed for the reason that errno gives: "cannot write: Permission
// denied".
Failure SystemFailure(std::string_view what);

// The start of a reason that concerns one line of the input: "line 7: ".
std::string AtLine(long line);

}  // namespace skerrit::files
