/*
 * Replaces a file by writing a temporary one, flushing it, closing it and renaming it. The
 * temporary file sits in the same directory because a rename cannot cross file systems. The flush
 * comes before the rename, so the final name is not given to content that has yet to reach the
 * disk.
 */
#include "run/file_replacement.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "run/failure.h"

namespace nerovix {

namespace {

[[noreturn]] void fail(const std::string& file, std::string_view what, int error) {
  throw Failure(file + ": cannot be written: " + std::string(what) + ": " + std::strerror(error));
}

// A new file beside `file` (mode 0666 less the umask, like any new file).
int open_temporary(const std::string& file, std::string& temporary) {
  const std::size_t slash = file.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  for (int attempt = 0;; ++attempt) {
    // For "out/a.cube" and process 42 the first name is "out/.a.cube.42.0.tmp".
    temporary = directory + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
    // O_EXCL makes the call fail when the name is taken, so an existing file is not overwritten.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // Only a taken name is worth another try, with the next number; other errors fail at once.
    if (errno != EEXIST || attempt == 100) fail(file, "cannot create a temporary file beside it", errno);
  }
}

}  // namespace

void replace_file(const std::string& file, std::string_view content) {
  std::string temporary;
  const int fd = open_temporary(file, temporary);
  const auto give_up = [&](std::string_view what) {
    // Saved first, since close and unlink can change errno.
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    fail(file, what, error);
  };
  // A write may take only part of the content, so the loop goes on from where it stopped.
  for (std::size_t written = 0; written < content.size();) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so one is given for the message.
      if (n == 0) errno = ENOSPC;
      give_up("writing its content failed");
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) give_up("flushing it to disk failed");
  // Does not use give_up, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    fail(file, "closing it failed", error);
  }
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    fail(file, "moving the finished file into place failed", error);
  }
}

}  // namespace nerovix
