#include "files/reason_text.h"

#include <cerrno>
#include <cstring>

namespace skerrit::files {

Failure SystemFailure(std::string_view what) {
  return Failure{std::string(what) + ": " + std::strerror(errno)};
}

std::string AtLine(long line) {
  return "line " + std::to_string(line) + ": ";
}

}  // namespace skerrit::files
