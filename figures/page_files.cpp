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

// A temporary file beside `file` holding `content`, mode 0644 as a plain
// file would be; returns its name. Removes it and throws on any error.
std::string write_temporary_beside(const std::string& file, std::string_view content, std::string_view what) {
  std::string name = directory_of(file) + "/.nerovix-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    throw Failure("cannot write " + std::string(what) + " " + file + ": " + reason(errno));
  }
  name.assign(pattern.data());
  auto fail = [&](int error) {
    close(fd);
    unlink(name.c_str());
    throw Failure("cannot write " + std::string(what) + " " + file + ": " + reason(error));
  };
  if (fchmod(fd, 0644) != 0) fail(errno);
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
    throw Failure("cannot write " + std::string(what) + " " + file + ": " + reason(error));
  }
  return name;
}

}  // namespace

void write_file_replacing(const std::string& file, std::string_view content) {
  const std::string temporary = write_temporary_beside(file, content, "the file");
  if (rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    throw Failure("cannot write the file " + file + ": " + reason(error));
  }
}

void write_file_if_missing(const std::string& file, std::string_view content) {
  struct stat status {};
  if (lstat(file.c_str(), &status) == 0) return;
  const std::string temporary = write_temporary_beside(file, content, "the file");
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
  if (linked != 0 && error != EEXIST) throw Failure("cannot write the file " + file + ": " + reason(error));
}

}  // namespace nerovix
