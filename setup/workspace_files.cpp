/*
 * Thin wrappers over the file system that turn error codes into a Failure naming the path, while
 * the two existence questions answer false on an error. The copies check their source first, to
 * give a clearer message than the library's. Writing text is handed to replace_file.
 */
#include "setup/workspace_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/failure.h"
#include "base/file_replacement.h"

namespace nerovix {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
  throw Failure("cannot " + what + " " + path + ": " + std::strerror(error));
}

[[noreturn]] void fail(const std::string& what, const std::string& path, const std::error_code& error) {
  throw Failure("cannot " + what + " " + path + ": " + error.message());
}

}  // namespace

bool is_existing_directory(const std::string& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

bool is_existing_file(const std::string& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

void create_directory(const std::string& path) {
  // The umask takes its bits off 0777.
  if (::mkdir(path.c_str(), 0777) != 0) fail("create the directory", path, errno);
}

void copy_file_to(const std::string& from, const std::string& to) {
  std::error_code error;
  if (!fs::is_regular_file(from, error)) {
    throw Failure("cannot copy " + from + " to " + to + ": " + from + " is not an existing file");
  }
  // With copy_options::none an existing destination is an error, not overwritten.
  fs::copy_file(from, to, fs::copy_options::none, error);
  if (error) fail("copy " + from + " to", to, error);
}

void copy_tree(const std::string& from, const std::string& to) {
  std::error_code error;
  if (!fs::is_directory(from, error)) {
    throw Failure("cannot copy " + from + " to " + to + ": " + from + " is not an existing directory");
  }
  // symlink_status makes a dangling link count as existing. Without this check the recursive copy
  // would merge into a directory already there.
  if (fs::exists(fs::symlink_status(to, error))) {
    throw Failure("cannot copy " + from + " to " + to + ": " + to + " exists already");
  }
  fs::copy(from, to, fs::copy_options::recursive, error);
  if (error) fail("copy the directory " + from + " to", to, error);
}

void write_text_file(const std::string& path, std::string_view content) { replace_file(path, content); }

bool is_plain_entry_name(const std::string& name) {
  return name.find('/') == std::string::npos && name != "." && name != "..";
}

std::string last_component(const std::string& path) {
  const auto slash = path.rfind('/');
  // A path ending in "/" gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace nerovix
