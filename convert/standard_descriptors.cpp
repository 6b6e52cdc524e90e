/*
 * Probes descriptors 0, 1 and 2 in rising order and plugs the closed ones, stopping at the first
 * failure.
 */
#include "convert/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace skerrit::convert {

bool ReserveStandardDescriptors() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
      continue;
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    // POSIX open returns the lowest free number: this one, as those below are filled by now.
    if (opened != descriptor) {
      if (opened >= 0)
        close(opened);
      return false;
    }
  }
  return true;
}

}  // namespace skerrit::convert
