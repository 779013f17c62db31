#pragma once
// Which file a path names, links followed: two paths name the same file when
// their device and inode agree, whatever their spelling or hard links.

#include <sys/types.h>

#include <optional>
#include <string>

namespace nerovix {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// None when nothing can be found at `path`.
std::optional<FileIdentity> identity_of(const std::string& path);

}  // namespace nerovix
