/*
 * Checks, creates, copies and compares files and directories for the set-up, turning system errors
 * into Failures. Content that others may be reading or waiting for is built under another name
 * first: replace_with_copy and write_text_file go through file replacement, and
 * create_filled_directory fills a sibling made by mkdtemp and renames it. The two existence checks
 * answer false instead when the path cannot be examined.
 */
#include "setup/workspace_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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
  // The process's umask takes bits off 0777: with 022 the directory gets 0755.
  if (::mkdir(path.c_str(), 0777) != 0) fail("create the directory", path, errno);
}

void copy_file_to(const std::string& from, const std::string& to) {
  std::error_code error;
  if (!fs::is_regular_file(from, error)) {
    throw Failure("cannot copy " + from + " to " + to + ": " + from + " is not an existing file");
  }
  // Without an overwrite option an existing destination is an error and keeps its content.
  fs::copy_file(from, to, fs::copy_options::none, error);
  if (error) fail("copy " + from + " to", to, error);
}

void replace_with_copy(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  // A stream may open a directory without complaint, so the kind of file is checked as well.
  if (!is_existing_file(from) || !in) {
    throw Failure("cannot copy " + from + " to " + to + ": " + from + " is not an existing file");
  }
  FileReplacement copy(to);
  std::array<char, 1 << 20> chunk;
  // The last read comes up short and ends the loop, but gcount still gives its bytes: 1.5 MiB
  // arrives as 1048576 and then 524288 bytes.
  while (in) {
    in.read(chunk.data(), chunk.size());
    copy.write(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
  }
  // End of file is the normal way out; a read error must stop here, before commit puts a shortened
  // copy in place.
  if (in.bad()) throw Failure("cannot copy " + from + " to " + to + ": " + from + " cannot be read");
  copy.commit();
}

bool have_same_content(const std::string& a, const std::string& b) {
  std::error_code error;
  const auto size = fs::file_size(a, error);
  if (error) fail("read", a, error);
  if (fs::file_size(b, error) != size) return false;
  if (error) fail("read", b, error);
  std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
  if (!in_a) fail("read", a, errno);
  if (!in_b) fail("read", b, errno);
  std::array<char, 1 << 16> chunk_a, chunk_b;
  while (in_a && in_b) {
    in_a.read(chunk_a.data(), chunk_a.size());
    in_b.read(chunk_b.data(), chunk_b.size());
    // Only the bytes just read are compared, as the rest of each buffer holds older data or
    // nothing defined.
    if (in_a.gcount() != in_b.gcount() ||
        std::memcmp(chunk_a.data(), chunk_b.data(), static_cast<std::size_t>(in_a.gcount())) != 0) {
      return false;
    }
  }
  if (in_a.bad()) fail("read", a, errno);
  if (in_b.bad()) fail("read", b, errno);
  return true;
}

void create_filled_directory(const std::string& path, const std::function<void(const std::string&)>& fill) {
  // Taken names are refused before `fill` does its work; symlink_status counts a dangling link as
  // taken too.
  if (fs::exists(fs::symlink_status(path))) fail("create the directory", path, EEXIST);
  const auto slash = path.rfind('/');
  // "a/b" gives "a", "b" gives ".", and "/b" gives an empty parent, so the sibling lands in "/".
  const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash);
  // A short name of its own, so that any name mkdir takes works.
  std::string partial = parent + "/.partial-directory.XXXXXX";
  if (::mkdtemp(partial.data()) == nullptr) fail("create the directory", path, errno);
  try {
    // mkdtemp makes it private; the project gets the mode mkdir gives.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(partial.c_str(), 0777 & ~mask) != 0) fail("create the directory", path, errno);
    fill(partial);
    if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
      // A file system without that rename: an empty directory of the name
      // is taken first, then replaced by the filled one.
      if (errno != EINVAL) fail("create the directory", path, errno);
      create_directory(path);
      // rename replaces a directory only while it is empty, so anything put there meanwhile makes
      // this fail instead of being lost.
      if (::rename(partial.c_str(), path.c_str()) != 0) fail("create the directory", path, errno);
    }
  } catch (...) {
    // Failing to clean up is ignored so that the first failure is the one reported.
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    throw;
  }
}

void copy_tree(const std::string& from, const std::string& to) {
  std::error_code error;
  if (!fs::is_directory(from, error)) {
    throw Failure("cannot copy " + from + " to " + to + ": " + from + " is not an existing directory");
  }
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
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace nerovix
