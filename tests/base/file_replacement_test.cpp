#include "base/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    // The block ends the replacement's life before the directory is listed below, so its cleanup
    // is part of what is checked.
    FileReplacement replacement(file);
    for (int i = 0; i < 9; ++i) replacement.write(piece);
    replacement.write("end");
    EXPECT_EQ(read_file(file), "old") << "the target is untouched until the commit";
    EXPECT_EQ(names_in(dir.path()).size(), 2u) << "a temporary file beside it";
    replacement.commit();
  }
  const std::string content = read_file(file);
  // Nine pieces of 1048576 bytes and the 3 bytes of "end" make 9437187.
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
    // Unwinding destroys the replacement before the handler is entered, and that destruction has
    // to remove a temporary file that already received content.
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
    // The limit of 65536 bytes is half of the 131072 written below, hence EFBIG. Declared after
    // the replacement, it is destroyed first, so the cleanup runs without it.
    const FileSizeLimit limit(1 << 16);
    try {
      replacement.write(std::string(1 << 17, 'n'));
    } catch (const Failure& failure) {
      message = failure.what();
    }
  }
  // The message is kept outside the block so that the checks run once the replacement is gone.
  EXPECT_EQ(message, file + ": cannot be written: writing its content failed: " + std::strerror(EFBIG));
  EXPECT_EQ(read_file(file), "old");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"page.html"}));
}

TEST(FileReplacement, CommitIfMissingKeepsAFileMadeMeanwhile) {
  TempDir dir;
  const std::string file = dir.path() + "/plotly.min.js";
  FileReplacement replacement(file);
  replacement.write("ours");
  // The other file appears after the temporary file was made and before the commit, as when two
  // runs save into one directory at once.
  dir.write("plotly.min.js", "theirs");
  replacement.commit_if_missing();
  EXPECT_EQ(read_file(file), "theirs");
  // The replacement is still alive here, so commit_if_missing itself must have removed the
  // temporary file, not the destructor.
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"plotly.min.js"}));

  write_file_if_missing(dir.path() + "/new.js", "ours");
  EXPECT_EQ(read_file(dir.path() + "/new.js"), "ours");
}

TEST(FileReplacement, NoDirectoryNoTemporaryFile) {
  TempDir dir;
  const std::string file = dir.path() + "/missing/page.html";
  try {
    // The constructor creates the temporary file, so a missing directory is reported before any
    // content is made.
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
    // "_SURFRHOO.html" has 14 characters, so the whole name is exactly `length` bytes: 241 times n
    // for 255.
    const std::string file = dir.path() + "/" + std::string(length - 14, 'n') + "_SURFRHOO.html";
    replace_file(file, "first");
    EXPECT_EQ(read_file(file), "first");
    replace_file(file, "second");
    EXPECT_EQ(read_file(file), "second");
    // The file exists by now, so this call must leave "second" in place.
    write_file_if_missing(file, "kept?");
    EXPECT_EQ(read_file(file), "second");

    const std::string other = dir.path() + "/" + std::string(length, 'm');
    write_file_if_missing(other, "new");
    EXPECT_EQ(read_file(other), "new");
    // The two names are `file` and `other`; a third would be a leftover.
    EXPECT_EQ(names_in(dir.path()).size(), 2u) << "a temporary file was left behind";
  }
}

// A link is followed: the file it points to takes the content and the link
// stays a link, wherever the chain of links leads; a missing file at its end
// is created there.
TEST(FileReplacement, ALinkedTargetReplacesTheFileTheLinkPointsTo) {
  struct Case {
    const char* name;
    const char* link_text;     // what target.html points to
    const char* second_link;   // a further link of the chain, "" for none
    const char* written_file;  // the file that takes the content, in the directory
    bool existed;
  };
  const Case cases[] = {
      {"relative link", "real.html", "", "real.html", true},
      {"link into another directory", "other/real.html", "", "other/real.html", true},
      {"chain of links", "first.html", "other/real.html", "other/real.html", true},
      {"link to a missing file", "other/new.html", "", "other/new.html", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Makes the directory `other` exist, which the link to a missing file needs: only the file at
    // the end of a link may be missing, not its directory.
    dir.write("other/keep", "");
    if (c.existed) dir.write(c.written_file, "old");
    const std::string link = dir.path() + "/target.html";
    std::filesystem::create_symlink(c.link_text, link);
    // The second link takes the name the first one points to: target.html leads to first.html, and
    // that to other/real.html.
    if (*c.second_link != '\0') std::filesystem::create_symlink(c.second_link, dir.path() + "/" + c.link_text);
    replace_file(link, "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_file(dir.path() + "/" + c.written_file), "new");
    EXPECT_EQ(read_file(link), "new");
    // A temporary file may be made beside the link or beside the file it leads to, so both
    // directories are searched for names with this prefix.
    const auto only_ours = [](const std::vector<std::string>& names) {
      return std::none_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with(".nerovix"); });
    };
    EXPECT_TRUE(only_ours(names_in(dir.path())));
    EXPECT_TRUE(only_ours(names_in(dir.path() + "/other")));
  }
  TempDir dir;
  const std::string loop = dir.path() + "/loop.html";
  // A link to itself leads to no file at all, so the write must fail and leave the link alone.
  std::filesystem::create_symlink("loop.html", loop);
  EXPECT_THROW(replace_file(loop, "new"), Failure);
  EXPECT_TRUE(std::filesystem::is_symlink(loop));
}

// The new content keeps the mode of the file it replaces (through a link
// too); a new file gets 0666 less the umask.
TEST(FileReplacement, AReplacedFileKeepsItsMode) {
  const auto mode_of = [](const std::string& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
  };
  TempDir dir;
  const mode_t mask = ::umask(022);
  for (const mode_t mode : {0640, 0600, 0755, 0444}) {
    SCOPED_TRACE(mode);
    const std::string file = dir.write("kept.html", "old");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    replace_file(file, "new");
    EXPECT_EQ(mode_of(file), mode);
    std::filesystem::remove(dir.path() + "/link.html");
    std::filesystem::create_symlink("kept.html", dir.path() + "/link.html");
    replace_file(dir.path() + "/link.html", "newer");
    EXPECT_EQ(mode_of(file), mode) << "the file behind the link";
  }
  replace_file(dir.path() + "/new.html", "new");
  EXPECT_EQ(mode_of(dir.path() + "/new.html"), 0644u);
  ::umask(mask);
}

// A directory made in the target's place while writing: the commit fails,
// the directory and its content stay, and no temporary file is left.
TEST(FileReplacement, ADirectoryMadeMeanwhileFailsTheCommit) {
  TempDir dir;
  const std::string file = dir.path() + "/book.xlsx";
  std::string message;
  {
    FileReplacement replacement(file);
    replacement.write("content");
    // Nothing stood under the name when the replacement was made, so a check made then cannot
    // catch this; the directory is in the way only when the finished file is moved.
    dir.write("book.xlsx/keep", "kept");
    try {
      replacement.commit();
    } catch (const Failure& failure) {
      message = failure.what();
    }
  }
  // rfind from position 0 tests for a prefix; the system's own reason follows it and is left open.
  EXPECT_EQ(message.rfind(file + ": cannot be written: moving the finished file into place failed: ", 0), 0u)
      << message;
  EXPECT_EQ(read_file(file + "/keep"), "kept");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"book.xlsx"}));
}

// A directory, a FIFO, or a link to one, is never replaced by a file.
TEST(FileReplacement, ATargetThatIsNoRegularFileIsRefused) {
  TempDir dir;
  const std::string directory = dir.path() + "/page.html";
  std::filesystem::create_directory(directory);
  const std::string fifo = dir.path() + "/fifo";
  // Opening a FIFO for writing normally waits for a reader, and there is none here: a target
  // opened before its kind is checked would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir.path() + "/link.html";
  std::filesystem::create_symlink("fifo", link);
  // For a link the message names both ends, with the relative text "fifo" resolved against the
  // link's directory.
  const struct {
    std::string file, expected;
  } cases[] = {
      {directory, directory + ": cannot be written: it is not a regular file"},
      {fifo, fifo + ": cannot be written: it is not a regular file"},
      {link, link + ": cannot be written: it links to " + dir.path() + "/fifo, which is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      replace_file(c.file, "new");
      ADD_FAILURE() << "written";
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), c.expected);
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"fifo", "link.html", "page.html"}));
}

TEST(FileReplacement, OverwritesFillInWhatWasWrittenOnlyWithinIt) {
  TempDir dir;
  const std::string file = dir.write("image.vti", "old");
  {
    FileReplacement replacement(file);
    replacement.write("header ????, data ");
    replacement.write(std::string(5 << 20, 'd'));  // past the size at which disk writes start
    EXPECT_EQ(replacement.size(), 18u + (5u << 20));
    // Offset 7 is the first question mark after "header ", and the four digits fill the four marks
    // exactly. With over 5 MiB written since, this reaches back to the start of the content, while
    // the next call changes its very last byte, at size() - 1.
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
      // Four bytes from offset 3 would end at 7, past the 5 bytes of "short": an overwrite may not
      // lengthen the content, even when it starts inside it.
      replacement.overwrite(3, "long");
    } catch (const Failure& failure) {
      message = failure.what();
    }
  }
  EXPECT_EQ(message, file + ": cannot be written: rewriting past its content: " + std::strerror(EINVAL));
  // The failed replacement was dropped without a commit, so the file still holds the result of the
  // first half.
  EXPECT_EQ(read_file(file), content) << "the old file stays";
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"image.vti"}));
}
