#pragma once
// A fresh directory for one test, removed with everything in it afterwards.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nerovix::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `content` to path()/relative, creating the directories on the way.
  std::string write(const std::string& relative, std::string_view content) const;

 private:
  std::string path_;
};

std::string read_file(const std::string& path);

// The names of the entries of `directory`, sorted.
std::vector<std::string> names_in(const std::string& directory);

}  // namespace nerovix::testing
