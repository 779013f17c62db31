#include "figures/page_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "run/failure.h"

namespace nerovix {

namespace {

std::string reason(int error) { return std::strerror(error); }

std::string directory_of(const std::string& file) {
  const auto slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

[[noreturn]] void write_failure(const std::string& file, int error) {
  throw Failure("cannot write the file " + file + ": " + reason(error));
}

// The mode a newly created file gets: 0666 less the umask (mkstemp's 0600
// would hide the page from the other users a plain file is shown to).
mode_t plain_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A temporary file beside `file` holding `content`; returns its name.
// Removes it and throws on any error.
std::string write_temporary_beside(const std::string& file, std::string_view content) {
  std::string name = directory_of(file) + "/.nerovix-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = mkstemp(pattern.data());
  if (fd < 0) write_failure(file, errno);
  name.assign(pattern.data());
  auto fail = [&](int error) {
    close(fd);
    unlink(name.c_str());
    write_failure(file, error);
  };
  if (fchmod(fd, plain_file_mode()) != 0) fail(errno);
  const char* at = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = write(fd, at, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  if (close(fd) != 0) {
    const int error = errno;
    unlink(name.c_str());
    write_failure(file, error);
  }
  return name;
}

}  // namespace

void write_file_if_missing(const std::string& file, std::string_view content) {
  struct stat status {};
  if (lstat(file.c_str(), &status) == 0) return;
  const std::string temporary = write_temporary_beside(file, content);
  // link() never replaces: a file of that name made meanwhile is kept.
  int linked = link(temporary.c_str(), file.c_str());
  int error = errno;
  if (linked != 0 && (error == EPERM || error == EOPNOTSUPP)) {
    // File systems without hard links: rename, which replaces only a file
    // that appeared in the last instant.
    linked = rename(temporary.c_str(), file.c_str());
    error = errno;
  }
  unlink(temporary.c_str());
  if (linked != 0 && error != EEXIST) write_failure(file, error);
}

}  // namespace nerovix
