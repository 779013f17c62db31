// `nerovix-viewer setup --scheduler slurm` on a private one-node Slurm
// cluster that each test starts for itself (as root; skipped, saying why,
// where that cannot be), with the stand-in `properties`; then `status` and
// `view` on the result.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>

#include "base/slice_numbers.h"
#include "base/text_lines.h"
#include "support/run_program.h"
#include "support/slurm_cluster.h"
#include "support/temp_dir.h"

using namespace nerovix;
using namespace nerovix::testing;
namespace fs = std::filesystem;

namespace {

const std::string stand_in_directory = NEROVIX_BINARY_DIR "/tools";

// A name a shell would split, expand or run parts of.
const std::string awkward = "benzene 'q' \"dq\" $(touch pwned) `touch pwned2`";

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and that
// has to be the test body. The static_assert does nothing but use up the semicolon after the call.
#define SKIP_WITHOUT_SLURM()                                                            \
  if (const auto why = SlurmCluster::unavailable_reason()) GTEST_SKIP() << *why;        \
  static_assert(true, "")

// `name` is joined on as it stands, so the blanks, quotes and dollar signs of `awkward` become
// part of the real directory name and of each path built from it.
std::string copy_example(const TempDir& dir, const std::string& example, const std::string& name) {
  const std::string local = dir.path() + "/" + name;
  fs::create_directories(local);
  fs::copy_file(NEROVIX_SOURCE_DIR "/examples/" + example + "/fort.9", local + "/fort.9");
  return local;
}

// `partition`: the cluster's own when empty.
ProgramResult set_up(const SlurmCluster& cluster, const std::string& local, const std::string& properties,
                     const std::string& partition = "") {
  const std::vector<std::string> arguments = {"setup", local, "--properties", properties, "--slices", "20",
                                              "--x", "-5", "5", "0.2", "--y", "-5", "5", "0.2", "--z", "-2", "2",
                                              "--maps", "SURFRHOO,SURFLAPP", "--name", "on slurm",
                                              "--scheduler", "slurm",
                                              "--partition", partition.empty() ? cluster.partition() : partition,
                                              "--time", "10", "--cpus-per-run", "1", "--mem-per-run", "64"};
  return run_program(viewer_program(), arguments);
}

// The field and the slice count have to be ones that `set_up` asked for. With --html a page is
// left in the project directory, which is how the first test sees that viewing worked.
ProgramResult view(const std::string& project) {
  return run_program(viewer_program(), {"view", project, "--field", "SURFRHOO", "--slices", "20", "--isosurfaces",
                                        "3", "--opacity", "0.5", "--min", "0.01", "--max", "0.3", "--atoms", "--html",
                                        "--no-show"});
}

// DOWN keeps submitted tasks pending and UP lets them start. Returns void because ASSERT_EQ leaves
// with a bare return; a failure therefore ends this helper but not the test that called it.
void set_partition(const SlurmCluster& cluster, const char* state) {
  const auto result =
      cluster.client("scontrol", {"update", "PartitionName=" + cluster.partition(), std::string("State=") + state});
  ASSERT_EQ(result.exit_status, 0) << result.output;
}

// The run record has six heading lines, one line per slice, then "end". Each line is copied into
// its own string, since `text` is gone when the function returns.
std::vector<std::string> record_lines(const std::string& project) {
  const std::string text = read_file(project + "/.map-runs");
  std::vector<std::string> lines;
  for (auto line : split_lines(text)) lines.emplace_back(line);
  return lines;
}

// Compares whole file names at any depth, so the example directory, whose name merely contains
// "pwned", does not count as a match.
bool any_file_named(const std::string& root, const std::string& name) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().filename() == name) return true;
  }
  return false;
}

}  // namespace

// The partition is closed before the set-up and opened after the first `status` and `view`. That
// splits the test into a part where no task can have run and a part where all of them do; opened
// earlier, the counts of waiting slices would depend on timing.
TEST(SlurmEndToEnd, AJobArrayComputesEverySliceAndStatusFollowsItToTheEnd) {
  SKIP_WITHOUT_SLURM();
  // Finished tasks leave the controller's memory after two seconds, so status
  // meets tasks in the queue and tasks that have left it.
  SlurmCluster cluster({"MinJobAge=2"});
  TempDir dir;
  const std::string local = copy_example(dir, "benzene", awkward);
  const std::string project = local + "/pl2d_20_1_on slurm";

  // Held in the queue first, so that "waiting" is certain.
  set_partition(cluster, "DOWN");
  const auto setup = set_up(cluster, local, stand_in_directory);
  ASSERT_EQ(setup.exit_status, 0) << setup.err << cluster.diagnostics();
  EXPECT_EQ(setup.err, "");

  // One array of 21 tasks, task N for the N-th slice; the set-up started no
  // map run of its own.
  const auto lines = record_lines(project);
  // 6 heading lines, 21 slices and "end" make 28. This has to be an ASSERT, since the fixed
  // indices below would read past a shorter vector.
  ASSERT_EQ(lines.size(), 6u + 21u + 1u);
  EXPECT_EQ(lines[0], "nerovix-viewer map runs 2");
  EXPECT_TRUE(lines[3].starts_with("setup ")) << lines[3];
  EXPECT_EQ(lines[4], "maps SURFRHOO SURFLAPP");
  EXPECT_EQ(lines[5], "slices 21");
  const auto first = split_fields(lines[6]);
  ASSERT_EQ(first.size(), 4u);
  // A slice line reads "slice000 slurm JOB 0", so field 2 is the job number that all 21 lines must
  // share.
  const std::string job(first[2]);
  for (std::size_t task = 0; task < 21; ++task) {
    EXPECT_EQ(lines[6 + task], slice_directory_name(static_cast<long long>(task) * 5) + " slurm " + job + " " +
                                   std::to_string(task));
  }
  EXPECT_EQ(lines.back(), "end");
  EXPECT_TRUE(fs::is_regular_file(project + "/map-runs.sbatch"));
  // Task 7 (slice035): its directory on line 15, the program on line 16.
  const std::string list = read_file(project + "/map-runs.list");
  // Two lines per task, directory then program, so task N sits at 2N and 2N + 1 counted from zero:
  // 14 and 15 for task 7.
  EXPECT_EQ(split_lines(list).at(14), project + "/slice035");
  EXPECT_EQ(split_lines(list).at(15), stand_in_directory + "/properties");
  EXPECT_FALSE(fs::exists(project + "/slice000/pl2d.out"));

  const auto queued = run_program(viewer_program(), {"status", project});
  // The exit status tells the outcomes apart: 3 while runs are outstanding, 0 when all are done, 1
  // when the wait ends with a failed slice.
  EXPECT_EQ(queued.exit_status, 3) << queued.out << queued.err;
  EXPECT_NE(queued.out.find("slice035 waiting (Slurm job " + job + ", task 7: PENDING)"), std::string::npos)
      << queued.out;
  EXPECT_NE(queued.out.find("21 slices: 0 done, 0 failed, 0 running, 21 waiting"), std::string::npos) << queued.out;
  EXPECT_TRUE(queued.err.starts_with("0/21 slices done, 0 failed, 21 waiting, ")) << queued.err;

  const auto too_early = view(project);
  EXPECT_EQ(too_early.exit_status, 1);
  EXPECT_NE(too_early.err.find("; the map run of slice000 is still waiting in Slurm's queue (and 20 more have not "
                               "ended); see `nerovix-viewer status`"),
            std::string::npos)
      << too_early.err;

  set_partition(cluster, "UP");
  const auto waited = run_program(viewer_program(), {"status", project, "--wait"});
  EXPECT_EQ(waited.exit_status, 0) << waited.out << waited.err << cluster.diagnostics();
  EXPECT_EQ(waited.out, "21 slices: 21 done, 0 failed, 0 running, 0 waiting\n");
  // One plain line per change, the last one with every slice done.
  const auto progress = split_lines(waited.err);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(progress.back().starts_with("21/21 slices done, 0 failed, ")) << waited.err;
  // A set drops duplicates, so equal sizes mean that no progress line was printed twice.
  EXPECT_EQ(std::set<std::string_view>(progress.begin(), progress.end()).size(), progress.size()) << waited.err;

  // Each task ran the program in its slice, input to output, names taken literally.
  EXPECT_NE(read_file(project + "/slice035/pl2d.out").find("PL2D RUN COMPLETE"), std::string::npos);
  EXPECT_FALSE(any_file_named(dir.path(), "pwned"));
  EXPECT_FALSE(any_file_named(dir.path(), "pwned2"));
  // A relative path, so this looks in the working directory of the test itself, which the two
  // searches below the temporary directory do not reach.
  EXPECT_FALSE(fs::exists("pwned"));

  const auto viewed = view(project);
  EXPECT_EQ(viewed.exit_status, 0) << viewed.err;
  bool page = false;
  for (const auto& entry : fs::directory_iterator(project)) page = page || entry.path().extension() == ".html";
  EXPECT_TRUE(page);
}

TEST(SlurmEndToEnd, AFailedTaskIsNamedWithWhatItLacksAndItsLastLines) {
  SKIP_WITHOUT_SLURM();
  SlurmCluster cluster;
  TempDir dir;
  const std::string local = copy_example(dir, "benzene", "benzene");
  // A properties that fails in slice035 after writing a line, and runs the
  // stand-in everywhere else.
  const std::string bin = dir.path() + "/failing bin";
  // Matching on $PWD works because each task starts in its slice directory. Slice035 ends with
  // status 2 and no maps; elsewhere exec replaces the shell, so the program's own exit status is
  // the one that counts.
  dir.write("failing bin/properties",
            "#!/bin/sh\n"
            "case \"$PWD\" in\n"
            "  */slice035) echo ' CALCULATION STOPPED EARLY'; echo 'out of patience' >&2; exit 2 ;;\n"
            "esac\n"
            "exec '" + stand_in_directory + "/properties'\n");
  // Replaces the file's mode with read, write and execute for the owner; without the execute bit
  // no task could start the script.
  fs::permissions(bin + "/properties", fs::perms::owner_all);

  const auto setup = set_up(cluster, local, bin);
  ASSERT_EQ(setup.exit_status, 0) << setup.err << cluster.diagnostics();
  const std::string project = local + "/pl2d_20_1_on slurm";
  const auto waited = run_program(viewer_program(), {"status", project, "--wait"});
  EXPECT_EQ(waited.exit_status, 1) << waited.out << waited.err;
  EXPECT_NE(waited.out.find("slice035 failed (Slurm job "), std::string::npos) << waited.out;
  EXPECT_NE(waited.out.find("  slice035/pl2d.out: holds no plot window"), std::string::npos) << waited.out;
  EXPECT_NE(waited.out.find("  slice035/SURFRHOO.DAT is missing\n  slice035/SURFLAPP.DAT is missing\n"),
            std::string::npos)
      << waited.out;
  // Each quoted line gets "| " in front. The second blank is the script's own, from ' CALCULATION
  // STOPPED EARLY'.
  EXPECT_NE(waited.out.find("  last lines of slice035/pl2d.out:\n    |  CALCULATION STOPPED EARLY\n"), std::string::npos)
      << waited.out;
  // Standard error goes to one log per task, numbered like the array: slice035 is task 35 / 5 = 7.
  EXPECT_NE(waited.out.find("  last lines of map-run-logs/task-7.log:\n    | out of patience\n"), std::string::npos)
      << waited.out;
  EXPECT_NE(waited.out.find("21 slices: 20 done, 1 failed, 0 running, 0 waiting\n"), std::string::npos) << waited.out;
}

TEST(SlurmEndToEnd, ARejectedSubmissionFailsTheSetUpWithSlurmsOwnMessage) {
  SKIP_WITHOUT_SLURM();
  SlurmCluster cluster;
  TempDir dir;
  const std::string local = copy_example(dir, "water", "water");
  const auto setup = set_up(cluster, local, stand_in_directory, "no-such-partition");
  EXPECT_EQ(setup.exit_status, 1);
  EXPECT_NE(setup.err.find("nerovix-viewer: cannot submit the map runs to Slurm (sbatch ended with status 1): "
                           "sbatch: error: "),
            std::string::npos)
      << setup.err;
  EXPECT_NE(setup.err.find("invalid partition"), std::string::npos) << setup.err;
  // What was written stays, as for the other late failures; the run record
  // says nothing was submitted.
  const std::string project = local + "/pl2d_20_1_on slurm";
  EXPECT_TRUE(fs::is_regular_file(project + "/slice100/pl2d.inp"));
  EXPECT_TRUE(fs::is_regular_file(project + "/map-runs.sbatch"));
  const auto lines = record_lines(project);
  ASSERT_EQ(lines.size(), 6u + 21u + 1u);
  for (std::size_t slice = 0; slice < 21; ++slice) {
    EXPECT_EQ(lines[6 + slice], slice_directory_name(static_cast<long long>(slice) * 5) + " not-started");
  }
}

// sbatch reads "%" and "\" in a log's path as patterns, the job's working
// directory included; the task logs are opened by the script, so a project
// under "pct%j" and "back\slash" runs and logs like any other. `status
// --wait` started while the whole array is pending waits for it.
TEST(SlurmEndToEnd, PatternsInTheProjectsPathAndAWaitOnAPendingArray) {
  SKIP_WITHOUT_SLURM();
  SlurmCluster cluster;
  TempDir dir;
  const std::string local = copy_example(dir, "benzene", "pct%j back\\slash 5%Fe");
  const std::string bin = dir.path() + "/bin";
  dir.write("bin/properties",
            "#!/bin/sh\n"
            "case \"$PWD\" in\n"
            "  */slice035) echo 'out of patience' >&2; exit 2 ;;\n"
            "esac\n"
            "exec '" + stand_in_directory + "/properties'\n");
  fs::permissions(bin + "/properties", fs::perms::owner_all);

  set_partition(cluster, "DOWN");
  const auto setup = set_up(cluster, local, bin);
  ASSERT_EQ(setup.exit_status, 0) << setup.err << cluster.diagnostics();
  const std::string project = local + "/pl2d_20_1_on slurm";

  auto waited = std::async(std::launch::async, [&] { return run_program(viewer_program(), {"status", project, "--wait"}); });
  EXPECT_EQ(waited.wait_for(std::chrono::seconds(5)), std::future_status::timeout)
      << "status --wait ended while the array was pending";
  set_partition(cluster, "UP");
  const auto result = waited.get();
  EXPECT_EQ(result.exit_status, 1) << result.out << result.err << cluster.diagnostics();
  EXPECT_NE(result.out.find("  last lines of map-run-logs/task-7.log:\n    | out of patience\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("21 slices: 20 done, 1 failed, 0 running, 0 waiting\n"), std::string::npos) << result.out;
  EXPECT_TRUE(fs::is_regular_file(project + "/map-run-logs/task-0.log"));
  EXPECT_NE(read_file(project + "/slice100/pl2d.out").find("PL2D RUN COMPLETE"), std::string::npos);
}
