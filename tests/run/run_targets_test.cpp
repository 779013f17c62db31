/*
 * Checks which output targets are accepted, refused as misuse or reported as failures, against
 * real files, links and directories in a temporary directory. Each table row passes its targets
 * and the run's inputs through a helper that turns the exception thrown, if one is, into an
 * outcome and a message. The rows share one directory tree, laid out before the table. A directory
 * without write permission is tried last, since its permissions have to be changed and then put
 * back.
 */
#include "run/run_targets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/failure.h"
#include "run/command_line.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::TempDir;

namespace {

enum class Outcome { written, usage_error, failure };

struct Checked {
  Outcome outcome = Outcome::written;
  std::string message;
};

// A normal return counts as written, although nothing is written here. An exception of another
// type is not caught and fails the test.
Checked check(const std::vector<RunTarget>& targets, const RunInputs& inputs) {
  try {
    check_run_targets(targets, inputs);
    return {};
  } catch (const UsageError& error) {
    return {Outcome::usage_error, error.what()};
  } catch (const Failure& failure) {
    return {Outcome::failure, failure.what()};
  }
}

}  // namespace

// Every way of naming a file the run reads is refused (exit status 2), and
// so is one file given for two outputs; a target that cannot be written is a
// failure of the run (exit status 1). All before anything is written.
TEST(RunTargets, OutputsThatAreInputsOrCannotBeWrittenAreRefused) {
  TempDir dir;
  const std::string p = dir.path() + "/project";
  const std::string grid = dir.write("project/slice000/SURFRHOO.DAT", "DSAA\n");
  dir.write("project/trho/trho.out", "topology\n");
  const std::string cube = dir.write("water.cube", "cube\n");
  dir.write("out/old.cube", "an earlier export\n");
  // Neither link shares its path text with the input. The symbolic link can be resolved to the
  // grid's path, but a hard link resolves to itself, so only the identity of the file on disk
  // reveals it.
  std::filesystem::create_symlink(grid, dir.path() + "/out/link.dat");
  std::filesystem::create_hard_link(cube, dir.path() + "/out/hard.cube");
  // Only the directory is named, so the check itself has to find the grid and the topology output
  // below it.
  const RunInputs project{.projects = {p}};
  const RunInputs volume_file{.files = {cube}};
  struct Case {
    const char* name;
    std::vector<RunTarget> targets;
    RunInputs inputs;
    Outcome outcome;
    std::string message;  // its beginning
  };
  // An existing file alone is no reason to refuse, as the earlier export shows. In "one new file
  // twice" neither spelling exists yet, so out/a and out/../out/a can only be matched as paths.
  const Case cases[] = {
      {"new files", {{"--cube", dir.path() + "/out/a.cube"}, {"--html", p + "/x.html"}}, project, Outcome::written, ""},
      {"an earlier export", {{"--cube", dir.path() + "/out/old.cube"}}, project, Outcome::written, ""},
      {"a grid of the project", {{"--cube", grid}}, project, Outcome::usage_error,
       "--cube " + grid + " is a file this run reads: an output never replaces an input"},
      {"the topology output", {{"--xsf", p + "/./trho/trho.out"}}, project, Outcome::usage_error,
       "--xsf " + p + "/./trho/trho.out is the same file as " + p + "/trho/trho.out, a file this run reads"},
      {"a link to a grid", {{"--vti", dir.path() + "/out/link.dat"}}, project, Outcome::usage_error,
       "--vti " + dir.path() + "/out/link.dat is the same file as " + grid},
      {"the volume file", {{"--cube", cube}}, volume_file, Outcome::usage_error, "--cube " + cube + " is a file this run reads"},
      {"a hard link to it", {{"--glb", dir.path() + "/out/hard.cube"}}, volume_file, Outcome::usage_error,
       "--glb " + dir.path() + "/out/hard.cube is the same file as " + cube},
      {"one new file twice", {{"--cube", dir.path() + "/out/a"}, {"--xsf", dir.path() + "/out/../out/a"}}, project,
       Outcome::usage_error, "--xsf " + dir.path() + "/out/../out/a is the file --cube writes (" + dir.path() + "/out/a)"},
      {"one old file twice", {{"--cube", dir.path() + "/out/old.cube"}, {"--png", dir.path() + "/out/old.cube"}}, project,
       Outcome::usage_error, "--png " + dir.path() + "/out/old.cube is the file --cube writes"},
      {"no directory", {{"--cube", dir.path() + "/out/a.cube"}, {"--glb", dir.path() + "/none/a.glb"}}, project,
       Outcome::failure, dir.path() + "/none/a.glb: cannot be written: its directory " + dir.path() + "/none is missing"},
      {"a file for a directory", {{"--glb", cube + "/a.glb"}}, project, Outcome::failure,
       cube + "/a.glb: cannot be written: " + cube + " is not a directory"},
      {"a device", {{"--cube", "/dev/null"}}, project, Outcome::failure, "/dev/null: cannot be written: it is not a regular file"},
      {"a directory", {{"--png", p}}, project, Outcome::failure, p + ": cannot be written: it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Checked checked = check(c.targets, c.inputs);
    EXPECT_EQ(checked.outcome, c.outcome) << checked.message;
    // Only the beginning is compared, so a row may stop early: the link to a grid ends at the
    // grid's path, and what follows is left open.
    EXPECT_EQ(checked.message.substr(0, c.message.size()), c.message);
  }
  if (::geteuid() != 0) {  // root writes anywhere
    // Read and search permission stay, so paths below the directory can still be looked up while
    // no new entry can be made.
    std::filesystem::permissions(dir.path() + "/out", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const Checked locked = check({{"--cube", dir.path() + "/out/a.cube"}}, project);
    EXPECT_EQ(locked.outcome, Outcome::failure);
    EXPECT_NE(locked.message.find("its directory " + dir.path() + "/out cannot be written"), std::string::npos)
        << locked.message;
    // Without write permission the entries in it could not be removed afterwards.
    std::filesystem::permissions(dir.path() + "/out", std::filesystem::perms::owner_all);
  }
}
