/*
 * Runs a given write function against targets that cannot be written, then checks that each
 * attempt ended in a Failure naming its target and that the files and directories around it are
 * unchanged. A limit on the file size plays the part of the full disk.
 */
#include "support/bad_targets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/failure.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace nerovix::testing {

namespace {

// The Failure's message, or "no failure".
std::string message_of(const std::function<void(const std::string&)>& write, const std::string& file) {
  try {
    write(file);
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

}  // namespace

void expect_bad_targets_fail_cleanly(const std::function<void(const std::string&)>& write, long full_at) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string old_file = dir.write("kept/old.out", "old content");
  fs::create_directory(dir.path() + "/a directory");
  struct Case {
    const char* name;
    std::string file;
    bool full_disk = false;
  };
  std::vector<Case> cases = {{"missing directory", dir.path() + "/missing/new.out"},
                             {"a directory", dir.path() + "/a directory"},
                             {"full disk", old_file, true}};
  const std::string locked = dir.path() + "/locked";
  if (geteuid() != 0) {
    dir.write("locked/old.out", "old content");
    // The old file is written before the write permission goes. Read and execute stay, so that its
    // content and the directory's names can still be read below.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({"read-only directory", locked + "/old.out"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message;
    if (c.full_disk) {
      // The limit applies to the whole process, so it is held for this one write only.
      const FileSizeLimit limit(static_cast<rlim_t>(full_at));
      message = message_of(write, c.file);
    } else {
      message = message_of(write, c.file);
    }
    EXPECT_EQ(message.rfind(c.file + ": cannot be written", 0), 0u) << message;
  }
  EXPECT_EQ(read_file(old_file), "old content");
  // Comparing the full list of names also catches a temporary file left beside the old one.
  EXPECT_EQ(names_in(dir.path() + "/kept"), (std::vector<std::string>{"old.out"}));
  EXPECT_TRUE(fs::is_directory(dir.path() + "/a directory"));
  EXPECT_TRUE(fs::is_empty(dir.path() + "/a directory"));
  EXPECT_FALSE(fs::exists(dir.path() + "/missing"));
  if (geteuid() != 0) {
    EXPECT_EQ(read_file(locked + "/old.out"), "old content");
    EXPECT_EQ(names_in(locked), (std::vector<std::string>{"old.out"}));
    // Without the write permission the file inside could not be deleted along with the temporary
    // directory.
    fs::permissions(locked, fs::perms::owner_all);
  }
}

}  // namespace nerovix::testing
