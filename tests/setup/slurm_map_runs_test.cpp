/*
 * These tests drive the Slurm launcher from collected slices to one sbatch array job, then check
 * what it reports back for each slice. A fake command runner stands in for sbatch, so the exact
 * arguments, the script and the list file can be compared without a scheduler. Project builds a
 * temporary tree with shell-hostile names, and submit passes its runs to the launcher one by one
 * before finishing. The last test runs the submission's script under a real bash, so quoting is
 * proved by execution rather than by comparing text.
 */
#include "setup/slurm_map_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "setup/posix_command_runner.h"
#include "support/failure_of.h"
#include "support/fake_command_runner.h"
#include "support/temp_dir.h"

using namespace nerovix;
using namespace nerovix::testing;
namespace fs = std::filesystem;

namespace {

// A name a shell would split, expand or run parts of.
// "%" and "\\" are patterns to Slurm.
const std::string awkward = "a b'c\"$(touch pwned);d `touch pwned2` \xC3\xA9t\xC3\xA9 pct%j back\\slash";

// A temporary project with a given number of slice directories and a run for each. The member
// order matters: path and program are initialized from dir, so dir must be declared, and so
// constructed, before them. The program is only named here; a test that runs it must create it
// first.
struct Project {
  TempDir dir;
  std::string path = dir.path() + "/" + awkward;
  // Without quotes, so that any evaluation of it would run the commands.
  std::string program = dir.path() + "/bin $(touch pwned3) `touch pwned4`/properties";
  std::vector<MapRun> runs;

  explicit Project(int slices) {
    fs::create_directories(path);
    for (int k = 0; k < slices; ++k) {
      // Names go up in steps of five: k = 0, 1, 2 gives slice010, slice015, slice020. A slice's
      // number thus differs from its array task index, and a mix-up of the two shows.
      const std::string slice = "slice0" + std::to_string(10 + 5 * k);
      fs::create_directories(path + "/" + slice);
      runs.push_back({slice, path + "/" + slice, program});
    }
  }
};

// Each run is handed over with start, and finish then submits them all together; only finish is
// told the project directory, where the script, list and logs go. A Failure from either call
// passes through to the test.
std::vector<SliceLaunch> submit(Project& project, CommandRunner& runner, const SlurmOptions& options = {}) {
  SlurmMapRuns launcher(runner, options);
  for (const auto& run : project.runs) launcher.start(run);
  return launcher.finish(project.path);
}

}  // namespace

TEST(SlurmMapRuns, OneArraySubmittedWithTheScriptTheListAndTheOptions) {
  Project project(3);
  FakeCommandRunner slurm;
  slurm.answers["sbatch"] = {0, "4242\n", ""};
  // The options are positional: partition, time, CPUs per task, memory and account, as the
  // expected arguments below show.
  const auto launches = submit(project, slurm, {"short", "1:00:00", "4", "2G", "chem"});

  ASSERT_EQ(slurm.calls.size(), 1u);
  EXPECT_EQ(slurm.calls[0].program, "sbatch");
  EXPECT_EQ(slurm.calls[0].working_directory, project.path);
  EXPECT_EQ(slurm.calls[0].arguments,
            (std::vector<std::string>{"--parsable", "--job-name=nerovix-maps", "--array=0-2", "--output=/dev/null",
                                      "--partition=short", "--time=1:00:00", "--cpus-per-task=4", "--mem=2G",
                                      "--account=chem", project.path + "/map-runs.sbatch",
                                      project.path + "/map-runs.list", project.path + "/map-run-logs"}));
  EXPECT_EQ(read_file(project.path + "/map-runs.sbatch"), slurm_array_script());
  EXPECT_EQ(read_file(project.path + "/map-runs.list"),
            project.path + "/slice010\n" + project.program + "\n" + project.path + "/slice015\n" + project.program +
                "\n" + project.path + "/slice020\n" + project.program + "\n");
  EXPECT_TRUE(fs::is_directory(project.path + "/map-run-logs"));

  ASSERT_EQ(launches.size(), 3u);
  // All slices share the one job id and differ in the task index, which follows the order of the
  // start calls.
  for (std::size_t task = 0; task < 3; ++task) {
    EXPECT_EQ(launches[task], (SliceLaunch{project.runs[task].slice, SliceLaunch::Kind::slurm, 0, 0, 4242,
                                           static_cast<long long>(task)}));
  }
}

TEST(SlurmMapRuns, OptionsLeftOutAreLeftToSlurm) {
  // Task indices start at 0, so 21 slices give the range 0-20.
  EXPECT_EQ(sbatch_arguments({}, 21, "/p"),
            (std::vector<std::string>{"--parsable", "--job-name=nerovix-maps", "--array=0-20", "--output=/dev/null",
                                      "/p/map-runs.sbatch", "/p/map-runs.list", "/p/map-run-logs"}));
  // Empty options add no argument at all, so the memory option moves up to index 4, right after
  // the four fixed arguments.
  EXPECT_EQ(sbatch_arguments({"", "", "", "500M", ""}, 1, "/p")[4], "--mem=500M");
}

TEST(SlurmMapRuns, TheJobIdIsReadFromWhatSbatchPrints) {
  EXPECT_EQ(parse_sbatch_job_id("4242\n"), 4242);
  EXPECT_EQ(parse_sbatch_job_id("4242;cluster\n"), 4242);
  EXPECT_EQ(parse_sbatch_job_id(" 17 \n"), 17);
  // Notices may come before the id.
  EXPECT_EQ(parse_sbatch_job_id("Job charged to account chem\n4242\n"), 4242);
  // The 2 in the notice must not be taken for the id, and neither the blank line nor the cluster
  // name after the semicolon may hide it.
  EXPECT_EQ(parse_sbatch_job_id("sbatch: notice: 2 nodes down\n\n4242;cluster\n"), 4242);
  EXPECT_EQ(parse_sbatch_job_id("sbatch: notice: 2 nodes down\n4242"), 4242);
  // What sbatch says without --parsable (a site's wrapper may drop it): the
  // first number after the words.
  EXPECT_EQ(parse_sbatch_job_id("Submitted batch job 67 on cluster x\n"), 67);
  EXPECT_EQ(parse_sbatch_job_id("Job charged to account chem\nSubmitted batch job 9\n"), 9);
  EXPECT_EQ(parse_sbatch_job_id("sbatch: Submitted batch job 12\n"), 12);
  // Zero, signed numbers and digits run together with letters are refused, as is a 20-digit
  // number, which is too large for a 64-bit integer.
  for (const char* wrong : {"", "\n", "12a\n", "0\n", "-3\n", "+3\n", "99999999999999999999\n",
                            "Job charged to account chem\n", "Submitted batch job\n", "Submitted batch job x12\n",
                            "Submitted batch job 0\n"}) {
    // If a text were accepted, failure_of would return "no failure", the search would find nothing
    // and the check would fail.
    EXPECT_NE(failure_of([&] { parse_sbatch_job_id(wrong); }).find("sbatch printed no job id but"), std::string::npos)
        << wrong;
  }
}

TEST(SlurmMapRuns, AFailedSubmissionSaysWhatSlurmSaidAndKeepsWhatWasWritten) {
  // The message prefers sbatch's error output, falls back to its standard output when the errors
  // are blank (" \n" counts as blank), and says "no message" when both are empty. The entry
  // without answers makes the fake runner throw, as if sbatch were not installed.
  const struct {
    std::map<std::string, CommandResult> answers;
    std::string message;
  } cases[] = {
      {{{"sbatch", {1, "", "sbatch: error: invalid partition specified: nosuch\nsbatch: error: Batch job "
                           "submission failed: Invalid partition name specified\n"}}},
       "cannot submit the map runs to Slurm (sbatch ended with status 1): sbatch: error: invalid partition "
       "specified: nosuch\nsbatch: error: Batch job submission failed: Invalid partition name specified"},
      {{{"sbatch", {2, "only on stdout\n", ""}}},
       "cannot submit the map runs to Slurm (sbatch ended with status 2): only on stdout"},
      {{{"sbatch", {2, "on stdout\n", " \n"}}},
       "cannot submit the map runs to Slurm (sbatch ended with status 2): on stdout"},
      {{{"sbatch", {3, "", ""}}}, "cannot submit the map runs to Slurm (sbatch ended with status 3): no message"},
      {{}, "cannot submit the map runs to Slurm: cannot run sbatch: cannot start it (No such file or directory)"},
      {{{"sbatch", {0, "Submitted batch job\n", ""}}}, "sbatch printed no job id but \"Submitted batch job\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Project project(2);
    FakeCommandRunner slurm;
    slurm.answers = c.answers;
    EXPECT_EQ(failure_of([&] { submit(project, slurm); }), c.message);
    // What the record is to say of each slice: not submitted, or submitted
    // with a job nobody knows.
    const auto kind = c.message.starts_with("sbatch printed") ? SliceLaunch::Kind::slurm_unknown
                                                              : SliceLaunch::Kind::not_started;
    // failure_of keeps only the text, so the submission is repeated in a fresh project to catch
    // the exception itself and read its launches. The fake's answers are not used up, so it fails
    // the same way again.
    try {
      Project again(2);
      submit(again, slurm);
      ADD_FAILURE() << "no failure";
    } catch (const LaunchFailure& failure) {
      // The job id and the task index both stay 0 here, even for the second slice, whose index
      // would have been 1.
      EXPECT_EQ(failure.launches(), (std::vector<SliceLaunch>{{"slice010", kind, 0, 0, 0, 0},
                                                              {"slice015", kind, 0, 0, 0, 0}}));
    }
    EXPECT_TRUE(fs::is_regular_file(project.path + "/map-runs.sbatch"));
    EXPECT_TRUE(fs::is_regular_file(project.path + "/map-runs.list"));
  }
}

TEST(SlurmMapRuns, NoSlicesSubmitNothing) {
  Project project(0);
  FakeCommandRunner slurm;
  EXPECT_TRUE(submit(project, slurm).empty());
  EXPECT_TRUE(slurm.calls.empty());
  EXPECT_FALSE(fs::exists(project.path + "/map-runs.sbatch"));
}

TEST(SlurmMapRuns, APathWithALineBreakCannotBeListed) {
  FakeCommandRunner slurm;
  // No directories are needed: start itself refuses the run, before anything is written or
  // submitted.
  SlurmMapRuns launcher(slurm, {});
  EXPECT_EQ(failure_of([&] { launcher.start({"slice000", "/calc/a\nb/slice000", "/bin/properties"}); }),
            "cannot list the map runs for Slurm: the slice directory \"/calc/a\\nb/slice000\" holds a line end (line "
            "feed or carriage return), which the list of map runs cannot hold");
  EXPECT_EQ(failure_of([&] { launcher.start({"slice000", "/calc/slice000", "/bin\r/properties"}); }),
            "cannot list the map runs for Slurm: the program \"/bin\\r/properties\" holds a line end (line feed or "
            "carriage return), which the list of map runs cannot hold");
}

// The script as a task runs it: bash, with the task index in the environment.
TEST(SlurmMapRuns, EachTaskRunsTheProgramInItsSliceTakingEveryNameLiterally) {
  Project project(3);
  fs::create_directories(fs::path(project.program).parent_path());
  std::ofstream(project.program) << "#!/bin/sh\npwd\necho \"arguments: $#\"\ncat\n";
  fs::permissions(project.program, fs::perms::owner_all);
  for (const auto& run : project.runs) std::ofstream(run.directory + "/pl2d.inp") << "input of " << run.slice << "\n";
  FakeCommandRunner slurm;
  slurm.answers["sbatch"] = {0, "1\n", ""};
  submit(project, slurm);

  PosixCommandRunner shell;
  const auto task = [&](const std::string& index) {
    std::vector<std::string> arguments = {"SLURM_ARRAY_TASK_ID=" + index, "bash"};
    const auto submitted = sbatch_arguments({}, 3, project.path);
    // The last three sbatch arguments are the script, the list and the log directory; bash gets
    // them just as Slurm would pass them to the script. env sets the task index first.
    arguments.insert(arguments.end(), submitted.end() - 3, submitted.end());
    return shell.run("env", arguments, project.path);
  };
  // Index 1 is the second slice, slice015; the first slice must stay without output.
  const CommandResult second = task("1");
  EXPECT_EQ(second.exit_status, 0) << second.errors;
  EXPECT_EQ(second.output, "");
  EXPECT_EQ(second.errors, "");
  EXPECT_EQ(read_file(project.path + "/slice015/pl2d.out"),
            project.path + "/slice015\narguments: 0\ninput of slice015\n");
  EXPECT_FALSE(fs::exists(project.path + "/slice010/pl2d.out"));

  // Three slices have indices 0 to 2, so 3 is the first index past the list.
  const CommandResult beyond = task("3");
  EXPECT_EQ(beyond.exit_status, 1);
  // The task's own log holds what the script says; Slurm's output is /dev/null.
  EXPECT_EQ(beyond.errors, "");
  EXPECT_EQ(read_file(project.path + "/map-run-logs/task-3.log"),
            "map-runs.sbatch: the list " + project.path + "/map-runs.list has no entry for task 3\n");
  // Had a shell evaluated one of the names, touch would have left a file called exactly that.
  // Whole file names are compared, so the directories that merely contain these words do not
  // match.
  for (const auto& entry : fs::recursive_directory_iterator(project.dir.path())) {
    for (const char* planted : {"pwned", "pwned2", "pwned3", "pwned4"}) EXPECT_NE(entry.path().filename(), planted);
  }
}
