/*
 * Runs the status command on projects in a temporary directory and checks its exit status, summary
 * and progress text. A test builds a MapRunsProject, writes its run record and calls status_of,
 * which hands back what run_status wrote to each stream. The record ties each slice to a process
 * or a Slurm task; once that has ended, the slice's files decide between done and failed. Local
 * runs still going are real shell processes, so the waiting tests depend on real time.
 */
#include "run/status_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/failure.h"
#include "base/slice_numbers.h"
#include "base/text_lines.h"
#include "map_runs_fixture.h"
#include "support/failure_of.h"
#include "support/fake_command_runner.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

struct StatusRun {
  // Starts at a value that none of the expected statuses (0, 1 and 3) equals.
  int exit_status = -1;
  std::string out;
  std::string progress;
};

// A Failure thrown by run_status passes straight through, which is what lets failure_of read its
// message.
StatusRun status_of(const std::string& project, CommandRunner& slurm, bool wait, bool terminal) {
  StatusOptions options;
  options.wait = wait;
  // Short intervals keep the waiting tests quick, and a redraw shorter than the poll lets the bar
  // be drawn several times between two looks at the runs.
  options.poll = std::chrono::milliseconds(20);
  options.redraw = std::chrono::milliseconds(5);
  std::ostringstream out, progress;
  StatusRun run;
  run.exit_status = run_status(project, slurm, options, out, progress, terminal);
  run.out = out.str();
  run.progress = progress.str();
  return run;
}

// A Slurm whose squeue fails `failures` times, then tells the task completed.
class FlakySlurm : public CommandRunner {
 public:
  explicit FlakySlurm(int failures) : failures_(failures) {}
  CommandResult run(const std::string&, const std::vector<std::string>&, const std::string&) override {
    ++calls;
    // The first answer is always RUNNING, so a waiting command has something to wait for before
    // the failures begin. The leading 0 matches the task number the test records.
    if (calls == 1) return {0, "0|RUNNING\n", ""};
    // With failures_ = 2, calls 2 and 3 fail and call 4 reports the end.
    if (calls <= 1 + failures_) return {1, "", "squeue: error: Socket timed out on send/recv operation\n"};
    return {0, "0|COMPLETED\n", ""};
  }
  // Public so that a test can read it, or preset it to skip the first answer.
  int calls = 0;

 private:
  int failures_;
};

}  // namespace

TEST(StatusCommand, TheProgressLine) {
  const struct {
    // The order is waiting, running, done, failed: {1, 3, 16, 1} is 21 slices.
    StateCounts counts;
    // The time left scales the elapsed time by slices to go over slices ended, failed ones
    // included: 192 s * 4 / 17 is about 45 s, shown as 0:45. With no elapsed time, or no slice
    // ended, there is no estimate.
    std::optional<double> elapsed;
    // The bar has 24 cells, rounded down: 17 of 21 gives 19.4, so 19 are filled. An empty project
    // shows a full bar.
    bool bar;
    const char* text;
  } cases[] = {
      {{0, 0, 17, 0}, 192.0, false, "17/17 slices done, 0 failed, 3:12 elapsed"},
      {{1, 3, 16, 1}, 192.0, false, "16/21 slices done, 1 failed, 3 running, 1 waiting, 3:12 elapsed, about 0:45 left"},
      {{0, 21, 0, 0}, 5.0, false, "0/21 slices done, 0 failed, 21 running, 0:05 elapsed"},
      {{0, 4, 17, 0}, std::nullopt, false, "17/21 slices done, 0 failed, 4 running"},
      {{0, 4, 17, 0}, 192.0, true,
       "[###################.....] 17/21 slices done, 0 failed, 4 running, 3:12 elapsed, about 0:45 left"},
      {{0, 0, 0, 0}, 0.0, true, "[########################] 0/0 slices done, 0 failed, 0:00 elapsed"},
      {{2, 0, 0, 0}, 7.0, true, "[........................] 0/2 slices done, 0 failed, 2 waiting, 0:07 elapsed"},
  };
  for (const auto& c : cases) EXPECT_EQ(progress_text(c.counts, c.elapsed, c.bar), c.text);
}

TEST(StatusCommand, TheExitStatusAndTheSummarySayHowTheRunsStand) {
  MapRunsProject p;
  FakeCommandRunner slurm;
  p.finished("slice000");
  p.finished("slice005");
  // Linux never gives out pids this high, so these runs count as ended and their complete files
  // make them done.
  p.record(record_of({local_launch("slice000", {999999999, 5}), local_launch("slice005", {999999998, 5})}));
  const auto done = status_of(p.path, slurm, false, false);
  EXPECT_EQ(done.exit_status, 0);
  EXPECT_EQ(done.out, "2 slices: 2 done, 0 failed, 0 running, 0 waiting\n");
  EXPECT_TRUE(done.progress.starts_with("2/2 slices done, 0 failed, ")) << done.progress;
  // Without waiting, the progress is a single line.
  EXPECT_EQ(std::count(done.progress.begin(), done.progress.end(), '\n'), 1);

  const StartedProcess going = p.running_process();
  // The output already holds the plot window, but the grid files are missing. That is no failure
  // while the process lives.
  p.write("slice010/pl2d.out", " COORD.,AT. N., CELL OF ATOMS A,B,C : 0 0 0\n");
  p.record(record_of({local_launch("slice000", {999999999, 5}), local_launch("slice005", {999999998, 5}),
                      local_launch("slice010", going)}));
  const auto still = status_of(p.path, slurm, false, false);
  // Status 3 means some runs are still going and none has failed.
  EXPECT_EQ(still.exit_status, 3);
  EXPECT_EQ(still.out, "slice010 running (pid " + std::to_string(going.pid) +
                           ")\n3 slices: 2 done, 0 failed, 1 running, 0 waiting\n");

  p.record(record_of({local_launch("slice000", {999999999, 5}), local_launch("slice005", {999999998, 5}),
                      local_launch("slice010", going), local_launch("slice015", {999999997, 5})}));
  // The process is gone and neither the output nor the grid files are complete, so every missing
  // piece is reported, followed by the last output lines.
  p.write("slice015/pl2d.out", "line 1\nline 2\n");
  const auto failed = status_of(p.path, slurm, false, false);
  // A failure outranks a run still going: the status is 1 although slice010 is running.
  EXPECT_EQ(failed.exit_status, 1);
  EXPECT_EQ(failed.out, "slice010 running (pid " + std::to_string(going.pid) +
                            ")\n"
                            "slice015 failed (pid 999999997):\n"
                            "  slice015/pl2d.out: holds no plot window (\"ATOMS A,B,C\")\n"
                            "  slice015/SURFRHOO.DAT is missing\n"
                            "  slice015/SURFLAPP.DAT is missing\n"
                            "  last lines of slice015/pl2d.out:\n"
                            "    | line 1\n"
                            "    | line 2\n"
                            "4 slices: 2 done, 1 failed, 1 running, 0 waiting\n");
}

TEST(StatusCommand, WaitingFollowsARunToItsEndOneLinePerChange) {
  MapRunsProject p;
  FakeCommandRunner slurm;
  p.finished("slice000");
  // A run that takes a moment, then puts its files in place and ends.
  p.finished("ready");
  // The script runs in the project directory, so both names are relative to it. slice005 must not
  // exist yet, or cp would put the copy inside it as slice005/ready. The record does not name
  // ready, so it is not counted as a slice.
  const StartedProcess run = p.running_process("sleep 0.3; cp -r ready slice005");
  p.record(record_of({local_launch("slice000", {999999999, 5}), local_launch("slice005", run)}));
  const auto waited = status_of(p.path, slurm, true, false);
  EXPECT_EQ(waited.exit_status, 0) << waited.out;
  EXPECT_EQ(waited.out, "2 slices: 2 done, 0 failed, 0 running, 0 waiting\n");
  const auto lines = split_lines(waited.progress);
  // The wait spans many polls of 20 ms, yet only the first state and the change to done are
  // printed.
  ASSERT_EQ(lines.size(), 2u) << waited.progress;
  EXPECT_TRUE(lines[0].starts_with("1/2 slices done, 0 failed, 1 running, ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("2/2 slices done, 0 failed, ")) << lines[1];
}

TEST(StatusCommand, OnATerminalTheBarIsRedrawnInPlace) {
  MapRunsProject p;
  FakeCommandRunner slurm;
  p.finished("ready");
  const StartedProcess run = p.running_process("sleep 0.2; cp -r ready slice000");
  p.record(record_of({local_launch("slice000", run)}));
  const auto waited = status_of(p.path, slurm, true, true);
  EXPECT_EQ(waited.exit_status, 0);
  const std::string& shown = waited.progress;
  // The carriage return goes back to the start of the line and the escape sequence erases it, so a
  // shorter text leaves no remains of a longer one.
  EXPECT_TRUE(shown.starts_with("\r\x1b[K[........................] 0/1 slices done, 0 failed, 1 running, ")) << shown;
  // A run of at least 0.2 s leaves room for about 40 redraws at 5 ms, so more than 3 is a loose
  // bound that a slow machine can still meet.
  EXPECT_GT(std::count(shown.begin(), shown.end(), '\r'), 3);
  EXPECT_NE(shown.find("\r\x1b[K[########################] 1/1 slices done, 0 failed, "), std::string::npos) << shown;
  // One line end, after the last drawing.
  EXPECT_EQ(shown.find('\n'), shown.size() - 1) << shown;
}

TEST(StatusCommand, WhileWaitingSlurmMayFailNowAndThenButNotForEver) {
  MapRunsProject p;
  p.finished("slice000");
  p.record(record_of({slurm_launch("slice000", 8, 0)}));
  FlakySlurm flaky(2);
  const auto waited = status_of(p.path, flaky, true, false);
  EXPECT_EQ(waited.exit_status, 0);
  // One RUNNING answer, two failures and one COMPLETED.
  EXPECT_EQ(flaky.calls, 4);
  const auto lines = split_lines(waited.progress);
  ASSERT_EQ(lines.size(), 4u) << waited.progress;
  EXPECT_EQ(lines[1], "nerovix-viewer: cannot ask Slurm about job 8: squeue ended with status 1: squeue: error: "
                      "Socket timed out on send/recv operation (asking again)");
  // A repeated failure is printed each time, unlike an unchanged progress line.
  EXPECT_EQ(lines[2], lines[1]);

  FlakySlurm broken(100);
  EXPECT_EQ(failure_of([&] { status_of(p.path, broken, true, false); }),
            "cannot ask Slurm about job 8: squeue ended with status 1: squeue: error: Socket timed out on "
            "send/recv operation");
  // The first call succeeds and the next five fail; the fifth failure ends the wait with the
  // error.
  EXPECT_EQ(broken.calls, 6);
  // Without --wait there is no second try.
  FlakySlurm once(100);
  // Skips the RUNNING answer, so the very first query of this command fails.
  once.calls = 1;
  EXPECT_EQ(failure_of([&] { status_of(p.path, once, false, false); }),
            "cannot ask Slurm about job 8: squeue ended with status 1: squeue: error: Socket timed out on "
            "send/recv operation");
}

// A record cut at a line boundary is never read as one of fewer slices.
TEST(StatusCommand, ARecordCutShortIsDamagedNotAProjectOfFewerSlices) {
  MapRunsProject p;
  std::vector<SliceLaunch> launches;
  for (long long number = 0; number <= 100; number += 5) {
    const std::string slice = slice_directory_name(number);
    p.finished(slice);
    // Every slice is finished on disk, so reading only part of the record would wrongly look like
    // a smaller project that is all done.
    launches.push_back({slice, SliceLaunch::Kind::local, 999999990, 5, 0, 0});
  }
  const std::string whole = map_run_record_text(record_of(launches));
  const auto lines = split_lines(whole);
  // 6 lines before the slices, 21 slice lines and the end line.
  ASSERT_EQ(lines.size(), 28u);
  std::string cut;
  // The first 14 lines hold those 6 and 8 slice lines. The message can still name 21, so the total
  // is stored ahead of the slices. split_lines drops the line ends, so they are put back here.
  for (std::size_t i = 0; i < 14; ++i) cut += std::string(lines[i]) + "\n";
  p.write(".map-runs", cut);
  FakeCommandRunner slurm;
  EXPECT_EQ(failure_of([&] { status_of(p.path, slurm, false, false); }),
            p.path + "/.map-runs: is damaged: it is cut short (no end line, 8 of its 21 slice lines)");
}
