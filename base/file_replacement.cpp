#include "base/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/failure.h"

namespace nerovix {

namespace {

[[noreturn]] void fail(const std::string& file, std::string_view what, int error) {
  throw Failure(file + ": cannot be written: " + std::string(what) + ": " + std::strerror(error));
}

std::string directory_of(const std::string& file) {
  const auto slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

// The mode a newly created file gets: 0666 less the umask (mkstemp's 0600
// would hide the file from the other users a plain file is shown to).
mode_t plain_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A finished temporary file beside `file` holding `content`; returns its
// name. Removes it and throws on any error.
std::string write_temporary_beside(const std::string& file, std::string_view content) {
  std::string name = directory_of(file) + "/.nerovix-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) fail(file, "cannot create a temporary file beside it", errno);
  name.assign(pattern.data());
  const auto give_up = [&](std::string_view what) {
    const int error = errno;
    ::close(fd);
    ::unlink(name.c_str());
    fail(file, what, error);
  };
  if (::fchmod(fd, plain_file_mode()) != 0) give_up("setting the mode of its temporary file failed");
  for (std::size_t written = 0; written < content.size();) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      give_up("writing its content failed");
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) give_up("flushing it to disk failed");
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(name.c_str());
    fail(file, "closing it failed", error);
  }
  return name;
}

}  // namespace

void replace_file(const std::string& file, std::string_view content) {
  const std::string temporary = write_temporary_beside(file, content);
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    fail(file, "moving the finished file into place failed", error);
  }
}

void write_file_if_missing(const std::string& file, std::string_view content) {
  struct stat status {};
  if (::lstat(file.c_str(), &status) == 0) return;
  const std::string temporary = write_temporary_beside(file, content);
  // link() never replaces: a file of that name made meanwhile is kept.
  int linked = ::link(temporary.c_str(), file.c_str());
  int error = errno;
  if (linked != 0 && (error == EPERM || error == EOPNOTSUPP)) {
    // File systems without hard links: rename, which replaces only a file
    // that appeared in the last instant.
    linked = std::rename(temporary.c_str(), file.c_str());
    error = errno;
  }
  ::unlink(temporary.c_str());
  if (linked != 0 && error != EEXIST) fail(file, "moving the finished file into place failed", error);
}

}  // namespace nerovix
