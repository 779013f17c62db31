/*
 * Identifies a file through a single stat call.
 */
#include "base/file_identity.h"

#include <sys/stat.h>

namespace nerovix {

std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat status {};
  // A directory on the path that denies search also gives nullopt.
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace nerovix
