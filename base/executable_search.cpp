/*
 * Walks the entries of a search path in order and returns the first executable regular file, with
 * a second function supplying the path to walk.
 */
#include "base/executable_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace nerovix {

std::string find_on_search_path(std::string_view name, std::string_view search_path) {
  std::size_t begin = 0;
  // The <= lets an empty last entry count: "/bin:" has size 5, and the pass with begin 5 tries the
  // working directory.
  while (begin <= search_path.size()) {
    const std::size_t colon = std::min(search_path.find(':', begin), search_path.size());
    const std::string_view directory = search_path.substr(begin, colon - begin);
    const std::string candidate = (directory.empty() ? std::string(".") : std::string(directory)) + "/" + std::string(name);
    struct stat status {};
    // Directories can pass the X_OK test too, hence the check for a regular file.
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return std::filesystem::absolute(candidate).lexically_normal().string();
    }
    begin = colon + 1;
  }
  return {};
}

std::string executable_search_path() {
  if (const char* path = std::getenv("PATH")) return path;
  // What execvp falls back to.
  const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  // The size from confstr includes the terminating null, which the resize below drops.
  std::string fallback(size, '\0');
  if (size == 0 || ::confstr(_CS_PATH, fallback.data(), size) == 0) return "/bin:/usr/bin";
  fallback.resize(size - 1);
  return fallback;
}

}  // namespace nerovix
