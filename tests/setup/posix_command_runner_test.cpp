/*
 * Runs real shell programs through PosixCommandRunner and checks what comes back: output, errors
 * and exit status as separate values. The tests also fix what the command is given, namely literal
 * arguments, an empty input and no stray descriptors. A command that cannot be started must raise
 * a failure instead of returning a result.
 */
#include "setup/posix_command_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "support/failure_of.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::TempDir;
namespace fs = std::filesystem;

namespace {

std::string write_program(const TempDir& dir, const std::string& relative, const std::string& body) {
  const std::string path = dir.write(relative, "#!/bin/sh\n" + body);
  // Without the execute bit the kernel refuses to start the script.
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

}  // namespace

TEST(PosixCommandRunner, CollectsOutputAndErrorsApartWithTheExitStatus) {
  TempDir dir;
  const std::string program = write_program(
      dir, "bin/tell",
      "pwd\nfor a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\ncat\necho 'on stderr' >&2\nexit 7\n");
  PosixCommandRunner runner;
  // A shell in between would split the first argument, run the second and drop the third; "<>" in
  // the output shows that the empty one arrived.
  const CommandResult result = runner.run(program, {"one two", "$(touch pwned)", ""}, dir.path());
  EXPECT_EQ(result.exit_status, 7);
  // No input: cat reads /dev/null and ends.
  EXPECT_EQ(result.output, dir.path() + "\n<one two>\n<$(touch pwned)>\n<>\n");
  EXPECT_EQ(result.errors, "on stderr\n");
  EXPECT_FALSE(fs::exists(dir.path() + "/pwned"));
}

TEST(PosixCommandRunner, FindsProgramsOnThePathAndReportsSignals) {
  PosixCommandRunner runner;
  EXPECT_EQ(runner.run("printf", {"%s|", "a", "b"}).output, "a|b|");
  const CommandResult killed = runner.run("sh", {"-c", "kill -TERM $$"});
  // A command ended by a signal reports 128 plus its number, as shells do: 143 for SIGTERM.
  EXPECT_EQ(killed.exit_status, 128 + 15);
}

TEST(PosixCommandRunner, ALotOnBothStreamsDoesNotStall) {
  PosixCommandRunner runner;
  // More than a pipe holds, on both streams at once.
  const CommandResult result =
      runner.run("sh", {"-c", "head -c 3000000 /dev/zero | tr '\\0' o; head -c 3000000 /dev/zero | tr '\\0' e >&2"});
  EXPECT_EQ(result.exit_status, 0);
  // Reading either stream to its end before the other would hang: the command blocks on the full
  // pipe nobody reads and never closes the one being read.
  EXPECT_EQ(result.output, std::string(3000000, 'o'));
  EXPECT_EQ(result.errors, std::string(3000000, 'e'));
}

TEST(PosixCommandRunner, NoDescriptorOfOursReachesTheCommand) {
  TempDir dir;
  const std::string marker = dir.write("leak-marker", "");
  // Opened without O_CLOEXEC, so it would survive exec and show up as an extra number in the
  // listing.
  const int leaking = ::open(marker.c_str(), O_RDONLY);
  ASSERT_GE(leaking, 0);
  PosixCommandRunner runner;
  const CommandResult result = runner.run("sh", {"-c", "ls /proc/$$/fd"});
  ::close(leaking);
  EXPECT_EQ(result.output, "0\n1\n2\n") << result.output;
}

TEST(PosixCommandRunner, AProgramThatCannotStartIsAFailureNamingIt) {
  TempDir dir;
  PosixCommandRunner runner;
  EXPECT_EQ(failure_of([&] { runner.run("no-such-program-of-nerovix", {}); }),
            "cannot run no-such-program-of-nerovix: cannot start it (No such file or directory)");
  // The program exists here, so the failure must name the directory.
  EXPECT_EQ(failure_of([&] { runner.run("true", {}, dir.path() + "/missing"); }),
            "cannot run true: cannot start it in " + dir.path() + "/missing (No such file or directory)");
}
