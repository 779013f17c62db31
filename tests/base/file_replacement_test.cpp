#include "base/file_replacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "base/failure.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::names_in;
using nerovix::testing::read_file;
using nerovix::testing::FileSizeLimit;
using nerovix::testing::TempDir;

namespace {

}  // namespace

TEST(FileReplacement, PiecesTakeTheNameOnlyWhenCommitted) {
  TempDir dir;
  const std::string file = dir.write("page.html", "old");
  // Past the size at which disk writes start during writing.
  const std::string piece(1 << 20, 'x');
  {
    FileReplacement replacement(file);
    for (int i = 0; i < 9; ++i) replacement.write(piece);
    replacement.write("end");
    EXPECT_EQ(read_file(file), "old") << "the target is untouched until the commit";
    EXPECT_EQ(names_in(dir.path()).size(), 2u) << "a temporary file beside it";
    replacement.commit();
  }
  const std::string content = read_file(file);
  EXPECT_EQ(content.size(), 9u * piece.size() + 3);
  EXPECT_TRUE(content.ends_with("xend"));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"page.html"}));
}

TEST(FileReplacement, UncommittedWritesLeaveTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  const std::string file = dir.write("page.html", "old");
  try {
    FileReplacement replacement(file);
    replacement.write(std::string(5 << 20, 'n'));
    throw std::runtime_error("a failure while making the content");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(read_file(file), "old");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"page.html"}));
}

TEST(FileReplacement, AWriteThatFailsNamesTheFileAndCleansUp) {
  TempDir dir;
  const std::string file = dir.write("page.html", "old");
  std::string message;
  {
    FileReplacement replacement(file);
    const FileSizeLimit limit(1 << 16);
    try {
      replacement.write(std::string(1 << 17, 'n'));
    } catch (const Failure& failure) {
      message = failure.what();
    }
  }
  EXPECT_EQ(message, file + ": cannot be written: writing its content failed: " + std::strerror(EFBIG));
  EXPECT_EQ(read_file(file), "old");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"page.html"}));
}

TEST(FileReplacement, CommitIfMissingKeepsAFileMadeMeanwhile) {
  TempDir dir;
  const std::string file = dir.path() + "/plotly.min.js";
  FileReplacement replacement(file);
  replacement.write("ours");
  dir.write("plotly.min.js", "theirs");
  replacement.commit_if_missing();
  EXPECT_EQ(read_file(file), "theirs");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"plotly.min.js"}));

  write_file_if_missing(dir.path() + "/new.js", "ours");
  EXPECT_EQ(read_file(dir.path() + "/new.js"), "ours");
}

TEST(FileReplacement, NoDirectoryNoTemporaryFile) {
  TempDir dir;
  const std::string file = dir.path() + "/missing/page.html";
  try {
    FileReplacement replacement(file);
    ADD_FAILURE() << "a temporary file in a missing directory";
  } catch (const Failure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              file + ": cannot be written: cannot create a temporary file beside it: " + std::strerror(ENOENT));
  }
}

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
    EXPECT_EQ(names_in(dir.path()).size(), 2u) << "a temporary file was left behind";
  }
}

TEST(FileReplacement, OverwritesFillInWhatWasWrittenOnlyWithinIt) {
  TempDir dir;
  const std::string file = dir.write("image.vti", "old");
  {
    FileReplacement replacement(file);
    replacement.write("header ????, data ");
    replacement.write(std::string(5 << 20, 'd'));  // past the size at which disk writes start
    EXPECT_EQ(replacement.size(), 18u + (5u << 20));
    replacement.overwrite(7, "1234");
    replacement.overwrite(replacement.size() - 1, "e");
    replacement.commit();
  }
  const std::string content = read_file(file);
  EXPECT_TRUE(content.starts_with("header 1234, data dd")) << content.substr(0, 20);
  EXPECT_TRUE(content.ends_with("dde"));
  EXPECT_EQ(content.size(), 18u + (5u << 20));

  std::string message;
  {
    FileReplacement replacement(file);
    replacement.write("short");
    try {
      replacement.overwrite(3, "long");
    } catch (const Failure& failure) {
      message = failure.what();
    }
  }
  EXPECT_EQ(message, file + ": cannot be written: rewriting past its content: " + std::strerror(EINVAL));
  EXPECT_EQ(read_file(file), content) << "the old file stays";
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"image.vti"}));
}
