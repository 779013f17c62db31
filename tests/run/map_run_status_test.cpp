/*
 * Checks how the state of a project's slices is worked out from the run record, the processes or
 * Slurm tasks it names and the files in the slice directories. The usual course is to lay out a
 * project in a MapRunsProject, build a ProjectRuns on its path, call update() and compare states,
 * notes and problems. Constructing ProjectRuns already reads the project and fails on one that
 * cannot be judged; states are compared after update(), which can be called again once files,
 * record or processes have changed. Slurm's answers come from a FakeCommandRunner. StateCounts
 * lists waiting, running, done and failed slices, in that order.
 */
#include "run/map_run_status.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "base/slice_numbers.h"
#include "map_runs_fixture.h"
#include "support/failure_of.h"
#include "support/fake_command_runner.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

// Throws on an unknown name, so that a missing slice fails the test by its name. It returns the
// element itself, not a copy, so the tests look a slice up again after each update().
const SliceStatus& slice_of(const ProjectRuns& runs, const std::string& name) {
  for (const auto& slice : runs.slices()) {
    if (slice.slice == name) return slice;
  }
  throw std::runtime_error("no " + name);
}

}  // namespace

// Four slices with four fates: slice000 has ended with its files complete, slice005 is still
// going, slice010 has ended with files lacking, and slice015 was never started.
TEST(ProjectRuns, AFinishedARunningAFailedAndANeverStartedSlice) {
  MapRunsProject p;
  p.finished("slice000");
  const StartedProcess going = p.running_process();
  p.write("slice005/pl2d.out", " COORD.,AT. N., CELL OF ATOMS A,B,C : 0.0\n");  // half written
  p.write("slice010/pl2d.out", finished_output() + " last words of the run\n");
  p.write("slice010/SURFRHOO.DAT", grid_text(4));
  const StartedProcess ours{::getpid(), *process_start_ticks(::getpid())};
  // A pid alone does not identify a run, since pids are used again. slice000 names this test's own
  // living pid with a start time one tick off, so it has to count as ended. 999999999 lies above
  // the largest pid Linux gives out, so no process can have it.
  p.record(record_of({local_launch("slice000", {ours.pid, ours.start_ticks + 1}),  // a pid now someone else's
                      local_launch("slice005", going),
                      local_launch("slice010", {999999999, 5}),
                      {"slice015", SliceLaunch::Kind::not_started, 0, 0, 0, 0}}));

  FakeCommandRunner slurm;
  ProjectRuns runs(p.path, slurm);
  runs.update();
  // The record holds no Slurm launch, so no Slurm command may be run.
  EXPECT_TRUE(slurm.calls.empty());
  EXPECT_EQ(runs.counts(), (StateCounts{0, 1, 1, 2}));

  EXPECT_EQ(slice_of(runs, "slice000").state, SliceState::done);
  EXPECT_EQ(slice_of(runs, "slice000").how, "pid " + std::to_string(ours.pid));
  // Still going: its files are not judged yet.
  EXPECT_EQ(slice_of(runs, "slice005").state, SliceState::running);
  // Judged now, the half-written output and the missing grids would be reported as problems.
  EXPECT_TRUE(slice_of(runs, "slice005").problems.empty());

  const SliceStatus& failed = slice_of(runs, "slice010");
  EXPECT_EQ(failed.state, SliceState::failed);
  // The output itself is complete and so not listed. The grids are checked one by one, and a short
  // grid is reported with both counts, 4 found and 6 expected.
  EXPECT_EQ(failed.problems, (std::vector<std::string>{
                                 "slice010/SURFRHOO.DAT: holds 4 grid values, the grid size asks for 6",
                                 "slice010/SURFLAPP.DAT is missing"}));
  ASSERT_EQ(failed.tails.size(), 1u);
  EXPECT_EQ(failed.tails[0].first, "slice010/pl2d.out");
  EXPECT_TRUE(failed.tails[0].second.ends_with("\n last words of the run\n")) << failed.tails[0].second;
  // The tail is the last five lines of the output, each with its line end. The line break checked
  // before the last words shows that they are a line of their own.
  EXPECT_EQ(std::count(failed.tails[0].second.begin(), failed.tails[0].second.end(), '\n'), 5);

  const SliceStatus& never = slice_of(runs, "slice015");
  EXPECT_EQ(never.state, SliceState::failed);
  EXPECT_EQ(never.how, "never started");
  // A missing directory is one problem, not one for each file it would hold.
  EXPECT_EQ(never.problems, (std::vector<std::string>{"slice015 (its directory) is missing"}));

  // The run ends with its files complete: the next update finds it done.
  p.finished("slice005");
  ::kill(static_cast<pid_t>(going.pid), SIGKILL);
  while (is_process_running(going.pid, going.start_ticks)) ::usleep(1000);
  // The files were completed before the process was killed, and the loop waits until it is really
  // gone, as a kill takes effect only after a moment. This update therefore sees an ended run with
  // complete files, through the same ProjectRuns as before.
  runs.update();
  EXPECT_EQ(slice_of(runs, "slice005").state, SliceState::done);
  EXPECT_EQ(runs.counts(), (StateCounts{0, 0, 2, 2}));
}

// Calls the file check directly, without record or process. The problems come in a fixed order,
// the output before the grids, as the case with two empty files shows, and a bad value is reported
// with its file and line.
TEST(ProjectRuns, WhatAnEndedRunsFilesLack) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // in slice000
    std::vector<std::string> problems;
  } cases[] = {
      {"done", {{"pl2d.out", finished_output()}, {"SURFRHOO.DAT", grid_text(6)}}, {}},
      {"no output", {{"SURFRHOO.DAT", grid_text(6)}}, {"slice000/pl2d.out is missing"}},
      {"an output without the plot window",
       {{"pl2d.out", " PL2D RUN COMPLETE\n"}, {"SURFRHOO.DAT", grid_text(6)}},
       {"slice000/pl2d.out: holds no plot window (\"ATOMS A,B,C\")"}},
      {"a broken plot window",
       {{"pl2d.out", " COORD.,AT. N., CELL OF ATOMS A,B,C : 0 0 0\n  0 0 0\n  0 0 x\n"}, {"SURFRHOO.DAT", grid_text(6)}},
       {"slice000/pl2d.out, line 3: field 3 (plane height in bohr) is \"x\", not a number"}},
      {"too many values", {{"pl2d.out", finished_output()}, {"SURFRHOO.DAT", grid_text(7)}},
       {"slice000/SURFRHOO.DAT: holds more than the 6 grid values of its grid size"}},
      {"a value that is no number",
       {{"pl2d.out", finished_output()}, {"SURFRHOO.DAT", grid_text(5) + " 0.1E-0x\n"}},
       {"slice000/SURFRHOO.DAT, line 8: grid value \"0.1E-0x\" is not a number"}},
      {"a header cut short", {{"pl2d.out", finished_output()}, {"SURFRHOO.DAT", "DSAA\n"}},
       {"slice000/SURFRHOO.DAT: has fewer than two lines, so no grid size on line 2"}},
      {"empty", {{"pl2d.out", ""}, {"SURFRHOO.DAT", ""}},
       {"slice000/pl2d.out: holds no plot window (\"ATOMS A,B,C\")",
        "slice000/SURFRHOO.DAT: has fewer than two lines, so no grid size on line 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new project for each case, so that no file of an earlier case hides a missing one.
    MapRunsProject p;
    std::filesystem::create_directories(p.path + "/slice000");
    for (const auto& [file, text] : c.files) p.write("slice000/" + file, text);
    // Only SURFRHOO is asked for, so the absence of other grids is no problem here.
    EXPECT_EQ(slice_file_problems(p.path, "slice000", {"SURFRHOO"}), c.problems);
  }
}

// The grids expected are those found in at least one slice, here SURFRHOO and SURFELFB. Only
// slice050 has both; slice000 and slice100 each lack one. TRAJGRAD is not among them, or the first
// two slices would lack it.
TEST(ProjectRuns, WithoutARecordEverySliceIsJudgedByItsFilesAgainstTheGridsOfAnySlice) {
  // A name that says no slice count: the slice directories found are the slices.
  MapRunsProject p("older project");
  p.finished("slice000", {"SURFRHOO"});
  p.finished("slice050", {"SURFRHOO", "SURFELFB"});
  p.finished("slice100", {"SURFELFB", "TRAJGRAD"});
  // A slice directory is "slice" and exactly three digits: slice0100 has four and slice.tmp none,
  // so three slices remain.
  p.write("slice0100/pl2d.out", "not a slice directory\n");
  p.write("slice.tmp/pl2d.out", "nor this\n");
  FakeCommandRunner slurm;
  ProjectRuns runs(p.path, slurm);
  runs.update();
  EXPECT_FALSE(runs.started().has_value());
  ASSERT_EQ(runs.slices().size(), 3u);
  EXPECT_EQ(runs.counts(), (StateCounts{0, 0, 1, 2}));
  EXPECT_EQ(slice_of(runs, "slice000").problems, std::vector<std::string>{"slice000/SURFELFB.DAT is missing"});
  EXPECT_EQ(slice_of(runs, "slice050").state, SliceState::done);
  EXPECT_EQ(slice_of(runs, "slice100").problems, std::vector<std::string>{"slice100/SURFRHOO.DAT is missing"});
  // Without a record there is no launch to tell of, so the note stays empty.
  EXPECT_TRUE(slice_of(runs, "slice100").how.empty());
}

// The process is alive and its start time matches, so the boot id alone tells that the record is
// not about it. Pids and start ticks begin again with each boot and could fit an unrelated
// process. The run counts as ended, and without files as failed.
TEST(ProjectRuns, OnAnotherBootNoLocalRunIsStillGoing) {
  MapRunsProject p;
  const StartedProcess going = p.running_process();
  auto record = record_of({local_launch("slice000", going)});
  record.boot = "00000000-0000-0000-0000-000000000000";
  p.record(record);
  FakeCommandRunner slurm;
  ProjectRuns runs(p.path, slurm);
  runs.update();
  EXPECT_EQ(runs.counts(), (StateCounts{0, 0, 0, 1}));
}

// Five tasks of one job: 0 waits, 1 runs, 2 is listed as completed, and 3 and 4 have left the
// queue, one without its grids and one with complete files.
TEST(ProjectRuns, SlurmTasksInTheQueueAndTasksThatLeftIt) {
  MapRunsProject p;
  p.finished("slice010");
  p.finished("slice020");
  p.write("slice015/pl2d.out", finished_output());
  p.write("map-run-logs/task-3.log", "slurmstepd: error: *** JOB 77 ON node CANCELLED DUE TO TIME LIMIT ***\n");
  p.record(record_of({slurm_launch("slice000", 77, 0), slurm_launch("slice005", 77, 1),
                      slurm_launch("slice010", 77, 2), slurm_launch("slice015", 77, 3),
                      slurm_launch("slice020", 77, 4)}));
  FakeCommandRunner slurm;
  // Each line is a task number and its state. Task 2 is still listed but has ended, so its files
  // are judged like those of a task that is gone.
  slurm.answers["squeue"] = {0, "0|PENDING\n1|RUNNING\n2|COMPLETED\n", ""};
  // Only task 3 has an entry here, which gives its note the state TIMEOUT; task 4 has to do
  // without one.
  slurm.answers["sacct"] = {0, "77_3|TIMEOUT\n", ""};
  ProjectRuns runs(p.path, slurm);
  // Known from the record alone, before the first update().
  EXPECT_TRUE(runs.uses_slurm());
  runs.update();
  EXPECT_EQ(runs.counts(), (StateCounts{1, 1, 2, 1}));
  EXPECT_EQ(slice_of(runs, "slice000").how, "Slurm job 77, task 0: PENDING");
  EXPECT_EQ(slice_of(runs, "slice000").state, SliceState::waiting);
  EXPECT_EQ(slice_of(runs, "slice005").state, SliceState::running);
  EXPECT_EQ(slice_of(runs, "slice010").state, SliceState::done);
  const SliceStatus& timed_out = slice_of(runs, "slice015");
  EXPECT_EQ(timed_out.how, "Slurm job 77, task 3: TIMEOUT");
  EXPECT_EQ(timed_out.problems,
            (std::vector<std::string>{"slice015/SURFRHOO.DAT is missing", "slice015/SURFLAPP.DAT is missing"}));
  // For a Slurm task the tail of its own log follows that of the output, and it is the log that
  // says why the job was stopped.
  ASSERT_EQ(timed_out.tails.size(), 2u);
  EXPECT_EQ(timed_out.tails[1], (std::pair<std::string, std::string>{
                                    "map-run-logs/task-3.log",
                                    "slurmstepd: error: *** JOB 77 ON node CANCELLED DUE TO TIME LIMIT ***\n"}));
  EXPECT_EQ(slice_of(runs, "slice020").how, "Slurm job 77, task 4: no longer in the queue");
  // The files decide: a task whose final state is unknown is done when they are complete.
  EXPECT_EQ(slice_of(runs, "slice020").state, SliceState::done);
}

// The constructor itself throws in these cases, before any update(), and failure_of gives the
// message of what was thrown.
TEST(ProjectRuns, AProjectThatCannotBeJudgedIsAFailure) {
  MapRunsProject p;
  FakeCommandRunner slurm;
  EXPECT_EQ(failure_of([&] { ProjectRuns(p.path + "/nope", slurm); }), p.path + "/nope: is not a project directory");
  // The directory exists but is empty, which is a different failure from a path that is no
  // directory.
  EXPECT_EQ(failure_of([&] { ProjectRuns(p.path, slurm); }),
            p.path + ": holds no slice directory (sliceNNN) and no run record");
  p.write(".map-runs", "nerovix-viewer map runs 1\nstarted x\n");
  // Only the place of the damage is compared, not the whole message.
  EXPECT_NE(failure_of([&] { ProjectRuns(p.path, slurm); }).find(".map-runs, line 2: field 2 (start time)"),
            std::string::npos);
}

// A record is checked against the project's name: pl2d_20_... holds the 21
// slices 000 to 100, and a record of other slices, or of none, is damaged;
// it is never read as a project of fewer slices. A name that gives no count
// (a project renamed by hand) leaves only the empty record damaged.
TEST(ProjectRuns, ARecordThatDoesNotFitTheProjectsNameIsDamaged) {
  // Makes a record's slices from 0 to last, both included: launches(5, 100) gives 21 slices and
  // launches(10, 100) gives 11. The step has to be above zero, or the loop would not end.
  const auto launches = [](long long step, long long last) {
    std::vector<SliceLaunch> slices;
    for (long long n = 0; n <= last; n += step) {
      slices.push_back({slice_directory_name(n), SliceLaunch::Kind::not_started, 0, 0, 0, 0});
    }
    return slices;
  };
  // The number after pl2d_ is the count of steps, so there is one slice more: 20 gives 21 slices,
  // 5 apart, and 50 gives 51, 2 apart. The case with step 10 has the right first and last slice,
  // so comparing the ends alone would not find it damaged.
  const struct {
    std::string project;
    std::vector<SliceLaunch> slices;
    std::string damage;  // empty: read
  } cases[] = {
      {"pl2d_20_1_x", launches(5, 100), ""},
      {"pl2d_20_1_x", launches(5, 50),
       "is damaged: it names 11 slices (slice000 to slice050), not the 21 (slice000 to slice100) the project's name "
       "pl2d_20_1_x gives"},
      {"pl2d_20_1_x", launches(10, 100),
       "is damaged: it names 11 slices (slice000 to slice100), not the 21 (slice000 to slice100) the project's name "
       "pl2d_20_1_x gives"},
      {"pl2d_50_3_", launches(5, 100),
       "is damaged: it names 21 slices (slice000 to slice100), not the 51 (slice000 to slice100) the project's name "
       "pl2d_50_3_ gives"},
      {"pl2d_20_1_x", {}, "is damaged: it names no slice"},
      {"renamed", {}, "is damaged: it names no slice"},
      {"renamed", launches(50, 100), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project + " " + std::to_string(c.slices.size()));
    MapRunsProject p(c.project);
    FakeCommandRunner slurm;
    p.record(record_of(c.slices));
    const std::string message = failure_of([&] { ProjectRuns(p.path, slurm); });
    // "no failure" is what failure_of returns when nothing was thrown.
    EXPECT_EQ(message, c.damage.empty() ? "no failure" : p.path + "/.map-runs: " + c.damage);
  }
}

// The note names the first slice that has not ended and counts the others. It is empty when none
// is left, and also when the project cannot be judged.
TEST(ProjectRuns, AViewThatFailsEarlyIsToldWhichRunIsStillGoing) {
  MapRunsProject p;
  FakeCommandRunner slurm;
  // This project has neither slices nor a record, on which ProjectRuns itself fails; here that
  // gives no note instead of an exception.
  EXPECT_FALSE(runs_still_going_note(p.path, slurm).has_value());

  const StartedProcess going = p.running_process();
  p.record(record_of({local_launch("slice000", {999999999, 5}), local_launch("slice035", going)}));
  // slice000 has ended, so slice035 is the one named, and as it is the only one, no count of
  // others follows.
  EXPECT_EQ(runs_still_going_note(p.path, slurm), "the map run of slice035 is still running; see `nerovix-viewer status`");

  p.record(record_of({slurm_launch("slice000", 5, 0), slurm_launch("slice005", 5, 1), slurm_launch("slice010", 5, 2)}));
  // Task 0 is not in the queue and has ended. Of the two left, slice005 comes first and is named
  // as waiting, and slice010 is the 1 more.
  slurm.answers["squeue"] = {0, "1|PENDING\n2|RUNNING\n", ""};
  EXPECT_EQ(runs_still_going_note(p.path, slurm),
            "the map run of slice005 is still waiting in Slurm's queue (and 1 more have not ended); see "
            "`nerovix-viewer status`");

  // A task listed with a final state has ended, whether it failed or not; the note tells only of
  // runs still going.
  slurm.answers["squeue"] = {0, "0|COMPLETED\n1|FAILED\n2|COMPLETED\n", ""};
  EXPECT_FALSE(runs_still_going_note(p.path, slurm).has_value());
  // When Slurm cannot be asked, the failure stays as it was.
  slurm.answers["squeue"] = {1, "", "squeue: error: Unable to contact slurm controller\n"};
  EXPECT_FALSE(runs_still_going_note(p.path, slurm).has_value());
}

// A set-up still starting its runs: slices it has not reached yet wait for
// it, and are read again from the record as it goes on; once the set-up has
// died, those it never reached have failed.
TEST(ProjectRuns, SlicesOfASetUpStillAtWorkWaitAndThoseOfADeadOneFailed) {
  MapRunsProject p;
  p.finished("slice000");
  const StartedProcess set_up = p.running_process();
  // slice000's run has ended with complete files. The other two are marked as starting and have no
  // pid of their own, so the set-up's process decides what becomes of them.
  MapRunRecord record = record_of({local_launch("slice000", {999999998, 5}),
                                   {"slice005", SliceLaunch::Kind::starting, 0, 0, 0, 0},
                                   {"slice010", SliceLaunch::Kind::starting, 0, 0, 0, 0}});
  record.setup_pid = set_up.pid;
  // The set-up is known by pid and start time together, as the runs are, so a later process with
  // its pid is not taken for it.
  record.setup_start_ticks = set_up.start_ticks;
  p.record(record);

  FakeCommandRunner slurm;
  ProjectRuns runs(p.path, slurm);
  runs.update();
  // Both slices in the starting state wait, because the set-up is alive; neither is judged by its
  // missing directory.
  EXPECT_EQ(runs.counts(), (StateCounts{2, 0, 1, 0}));
  EXPECT_EQ(slice_of(runs, "slice005").how, "not started yet: the set-up (pid " + std::to_string(set_up.pid) +
                                                ") is at it");
  EXPECT_EQ(runs_still_going_note(p.path, slurm),
            "the map run of slice005 is still to be started by its set-up (and 1 more have not ended); see "
            "`nerovix-viewer status`");

  // The set-up starts slice005 and records it; its run finishes.
  p.finished("slice005");
  record.slices[1] = local_launch("slice005", {999999999, 5});
  // Writing the record again is all that changes for runs: the next update() has to read it anew
  // to learn of slice005's launch. Its pid cannot exist, so the run has ended and its files are
  // judged.
  p.record(record);
  runs.update();
  EXPECT_EQ(slice_of(runs, "slice005").state, SliceState::done);
  // Still marked as starting, with the set-up alive, so it goes on waiting.
  EXPECT_EQ(slice_of(runs, "slice010").state, SliceState::waiting);

  // The set-up dies before slice010.
  ::kill(static_cast<pid_t>(set_up.pid), SIGKILL);
  while (is_process_running(set_up.pid, set_up.start_ticks)) ::usleep(1000);
  // The set-up is gone for certain by now, and the record still has slice010 as starting. Nothing
  // in the record changed this time; the death of the process alone turns waiting into failed.
  runs.update();
  EXPECT_EQ(runs.counts(), (StateCounts{0, 0, 2, 1}));
  const SliceStatus& never = slice_of(runs, "slice010");
  EXPECT_EQ(never.state, SliceState::failed);
  EXPECT_EQ(never.how, "never started: the set-up (pid " + std::to_string(set_up.pid) + ") ended before it");
}

// Without a record, the project's name says which slices there must be
// (pl2d_20_... has 21) and the slices' map inputs which grids each must
// hold: a missing slice directory or grid file is a failed slice.
TEST(ProjectRuns, WithoutARecordTheNameGivesTheSlicesAndTheMapInputsTheGrids) {
  // The 4 in the name gives five slices, 25 apart: 000, 025, 050, 075 and 100.
  MapRunsProject p("pl2d_4_7_x_y");
  // SURFRHOO and SURFELFB asked, and TRAJGRAD, which is no grid.
  const std::string input = "TOPO\nPL2D\n0\n0 0 0\n0\n1 0 0\n0\n0 1 0\n3\n0\n30,15.0\n1\n-1 1 1\n-1 1 1\n"
                            "1,0,0,0,0,0,0,0,1,1,0,0\nMgO\n1\n2.,0.0,0\n2.2,1,1,1\n36,0\nEND\n";
  // slice075 is left out, so that its directory is missing.
  for (const char* slice : {"slice000", "slice025", "slice050", "slice100"}) p.write(std::string(slice) + "/pl2d.inp", input);
  p.finished("slice000", {"SURFRHOO", "SURFELFB"});
  p.finished("slice025", {"SURFRHOO"});
  p.finished("slice050", {"SURFRHOO", "SURFELFB"});
  FakeCommandRunner slurm;
  ProjectRuns runs(p.path, slurm);
  runs.update();
  ASSERT_EQ(runs.slices().size(), 5u);
  // slice000 and slice050 are done although neither holds a TRAJGRAD file, since that is no grid.
  // slice025 lacks one grid, slice075 its directory, and slice100 has nothing but its input.
  EXPECT_EQ(runs.counts(), (StateCounts{0, 0, 2, 3}));
  EXPECT_EQ(slice_of(runs, "slice025").problems, std::vector<std::string>{"slice025/SURFELFB.DAT is missing"});
  EXPECT_EQ(slice_of(runs, "slice075").problems, std::vector<std::string>{"slice075 (its directory) is missing"});
  // With the directory there, each missing file is listed, the output first and then the grids.
  // SURFELFB is expected here because the slice's own input asks for it.
  EXPECT_EQ(slice_of(runs, "slice100").problems,
            (std::vector<std::string>{"slice100/pl2d.out is missing", "slice100/SURFRHOO.DAT is missing",
                                      "slice100/SURFELFB.DAT is missing"}));
}
