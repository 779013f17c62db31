#include "base/file_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

std::size_t entries_in(const std::string& directory) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()));
}

}  // namespace

// The temporary file beside the target has a short name of its own, so every
// name that can be created can also be written whole: a page named after a
// long run title, up to the longest name the file system allows.
TEST(FileReplacement, TargetsWithTheLongestNamesAreWrittenAndReplaced) {
  // The page of a run title of 230 characters ("<title>_SURFRHOO.html"), and
  // the longest name of all.
  for (std::size_t length : {230u + 14u, 255u}) {
    SCOPED_TRACE("a name of " + std::to_string(length) + " bytes");
    TempDir dir;
    const std::string file = dir.path() + "/" + std::string(length - 14, 'n') + "_SURFRHOO.html";
    replace_file(file, "first");
    EXPECT_EQ(read_file(file), "first");
    replace_file(file, "second");
    EXPECT_EQ(read_file(file), "second");
    write_file_if_missing(file, "kept?");
    EXPECT_EQ(read_file(file), "second");

    const std::string other = dir.path() + "/" + std::string(length, 'm');
    write_file_if_missing(other, "new");
    EXPECT_EQ(read_file(other), "new");
    EXPECT_EQ(entries_in(dir.path()), 2u) << "a temporary file was left behind";
  }
}
