/*
 * Moves a descriptor off the numbers 0 to 2, keeping the copy's errno across the close.
 */
#include "setup/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace nerovix {

int above_standard_streams(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  errno = error;
  return moved;
}

}  // namespace nerovix
