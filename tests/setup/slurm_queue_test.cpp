/*
 * Checks how the state of each array task is found. squeue is asked first, and sacct follows only
 * if squeue left some wanted task out. Both outputs are parsed into maps from array index to state
 * word, and each word is then given a phase: waiting, running or ended. A task that neither
 * command knows is missing from the result. The fake runner records its calls, so the cases also
 * check which commands were asked.
 */
#include "setup/slurm_queue.h"

#include <gtest/gtest.h>

#include "support/failure_of.h"
#include "support/fake_command_runner.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

using Phase = SlurmTaskState::Phase;

// As squeue --noheader --array --states=all --format=%K|%T printed it for an
// array of 8 tasks on a one-node cluster.
const std::string squeue_output =
    "5|COMPLETED\n4|COMPLETED\n3|RUNNING\n1|COMPLETED\n0|COMPLETED\n2|FAILED\n6|PENDING\n7|PENDING\n";

}  // namespace

// A word the code does not know, such as A_NEW_WORD, counts as running, so that a task is not
// taken for ended on the strength of an unknown state. Held and requeued tasks count as waiting,
// since they may still run.
TEST(SlurmQueue, EveryStateWordHasItsPhase) {
  const struct {
    const char* state;
    Phase phase;
  } cases[] = {
      {"PENDING", Phase::waiting},     {"REQUEUED", Phase::waiting},    {"REQUEUE_HOLD", Phase::waiting},
      {"REQUEUE_FED", Phase::waiting}, {"RESV_DEL_HOLD", Phase::waiting}, {"SPECIAL_EXIT", Phase::waiting},
      {"RUNNING", Phase::running},     {"CONFIGURING", Phase::running}, {"COMPLETING", Phase::running},
      {"SUSPENDED", Phase::running},   {"STOPPED", Phase::running},     {"SIGNALING", Phase::running},
      {"STAGE_OUT", Phase::running},   {"RESIZING", Phase::running},    {"A_NEW_WORD", Phase::running},
      {"COMPLETED", Phase::ended},     {"FAILED", Phase::ended},        {"CANCELLED", Phase::ended},
      {"TIMEOUT", Phase::ended},       {"NODE_FAIL", Phase::ended},     {"PREEMPTED", Phase::ended},
      {"BOOT_FAIL", Phase::ended},     {"DEADLINE", Phase::ended},      {"OUT_OF_MEMORY", Phase::ended},
      {"REVOKED", Phase::ended},
  };
  for (const auto& c : cases) EXPECT_EQ(slurm_phase_of(c.state), c.phase) << c.state;
}

TEST(SlurmQueue, TheOutputsOfSqueueAndSacctAreReadByTask) {
  // Ten lines give eight tasks: the one without an index and the one without a separator are
  // skipped, not treated as an error.
  const auto queue = parse_squeue_tasks(squeue_output + "N/A|PENDING\nnonsense\n");
  EXPECT_EQ(queue.size(), 8u);
  EXPECT_EQ(queue.at(2), "FAILED");
  EXPECT_EQ(queue.at(3), "RUNNING");
  EXPECT_EQ(queue.at(7), "PENDING");

  // Only lines of job 1234 with a plain index count. 12345_6 belongs to another job that merely
  // begins with the same digits, and the range and the x name no single task. "CANCELLED by 0" is
  // cut to its first word.
  const auto accounting = parse_sacct_tasks(
      "1234_0|COMPLETED\n1234_1|CANCELLED by 0\n1234_[2-5]|PENDING\n12345_6|FAILED\n1234_7|TIMEOUT\n1234_x|FAILED\n",
      1234);
  EXPECT_EQ(accounting, (std::map<long long, std::string>{{0, "COMPLETED"}, {1, "CANCELLED"}, {7, "TIMEOUT"}}));
}

TEST(SlurmQueue, APendingArrayShownAsARangeCountsEachOfItsTasks) {
  // The number after % limits how many tasks run at once and is not a step, so [4-9%2] still means
  // all six tasks. One bad part refuses the whole text: [1,,3] gives nothing, not 1 and 3. The
  // last range, a hundred billion tasks, is refused instead of expanded.
  const struct {
    const char* text;
    std::optional<std::vector<long long>> tasks;
  } ranges[] = {
      {"7", std::vector<long long>{7}},
      {"4-9", std::vector<long long>{4, 5, 6, 7, 8, 9}},
      {"[4-9%2]", std::vector<long long>{4, 5, 6, 7, 8, 9}},
      {"[0-4%2]", std::vector<long long>{0, 1, 2, 3, 4}},
      {"[1,3,5-7]", std::vector<long long>{1, 3, 5, 6, 7}},
      {"[1,3,5-7%10]", std::vector<long long>{1, 3, 5, 6, 7}},
      {"[3]", std::vector<long long>{3}},
      {"[]", std::nullopt},
      {"[9-4]", std::nullopt},
      {"[4-9%]", std::nullopt},
      {"[4-9%x]", std::nullopt},
      {"[1,,3]", std::nullopt},
      {"[-3]", std::nullopt},
      {"N/A", std::nullopt},
      {"[0-99999999999]", std::nullopt},
  };
  for (const auto& r : ranges) EXPECT_EQ(expand_task_range(r.text), r.tasks) << r.text;

  EXPECT_EQ(parse_squeue_tasks("[2-4%2]|PENDING\n0|RUNNING\n1|COMPLETED\n"),
            (std::map<long long, std::string>{
                {0, "RUNNING"}, {1, "COMPLETED"}, {2, "PENDING"}, {3, "PENDING"}, {4, "PENDING"}}));
  // As status meets it: every task of the pending range waits.
  FakeCommandRunner slurm;
  slurm.answers["squeue"] = {0, "[0-4%2]|PENDING\n", ""};
  const auto states = query_slurm_tasks(slurm, 123, {0, 1, 2, 3, 4});
  ASSERT_EQ(states.size(), 5u);
  for (const auto& [task, state] : states) EXPECT_EQ(state, (SlurmTaskState{Phase::waiting, "PENDING"})) << task;
  EXPECT_EQ(slurm.calls.size(), 1u) << "squeue knew every task";
}

TEST(SlurmQueue, SqueueFirstThenSacctForTasksThatLeftTheQueue) {
  FakeCommandRunner slurm;
  slurm.answers["squeue"] = {0, "2|RUNNING\n3|PENDING\n", ""};
  slurm.answers["sacct"] = {0, "17_0|COMPLETED\n17_1|TIMEOUT\n17_2|COMPLETED\n", ""};
  // squeue leaves out 0, 1 and 4, so sacct is asked. Both know task 2, and RUNNING from squeue
  // wins over COMPLETED from sacct. Task 4 is in neither answer and therefore not in the result.
  const auto states = query_slurm_tasks(slurm, 17, {0, 1, 2, 3, 4});
  EXPECT_EQ(states, (std::map<long long, SlurmTaskState>{{0, {Phase::ended, "COMPLETED"}},
                                                         {1, {Phase::ended, "TIMEOUT"}},
                                                         {2, {Phase::running, "RUNNING"}},
                                                         {3, {Phase::waiting, "PENDING"}}}));
  ASSERT_EQ(slurm.calls.size(), 2u);
  // --array asks for one line per task, and --states=all also shows ended tasks that Slurm still
  // holds.
  EXPECT_EQ(slurm.calls[0].arguments,
            (std::vector<std::string>{"--noheader", "--array", "--states=all", "--jobs=17", "--format=%K|%T"}));
  // --allocations leaves out the job steps, which would otherwise add lines such as 17_0.batch.
  EXPECT_EQ(slurm.calls[1].arguments, (std::vector<std::string>{"--noheader", "--parsable2", "--allocations",
                                                                "--jobs=17", "--format=JobID,State"}));
}

TEST(SlurmQueue, SacctIsNotAskedWhenSqueueKnowsEveryTask) {
  FakeCommandRunner slurm;
  slurm.answers["squeue"] = {0, squeue_output, ""};
  EXPECT_EQ(query_slurm_tasks(slurm, 3, {0, 1, 2, 3, 4, 5, 6, 7}).size(), 8u);
  // An sacct that cannot be run is tolerated, so calling it would raise no error here; the count
  // of calls is what proves that it was not asked.
  EXPECT_EQ(slurm.calls.size(), 1u);
}

TEST(SlurmQueue, AJobSlurmForgotWithoutAccountingLeavesItsTasksUnknown) {
  FakeCommandRunner slurm;
  // As measured: squeue for a purged job, sacct without slurmdbd.
  slurm.answers["squeue"] = {1, "", "slurm_load_jobs error: Invalid job id specified\n"};
  slurm.answers["sacct"] = {1, "", "Slurm accounting storage is disabled\n"};
  // squeue's "Invalid job id" means that Slurm no longer holds the job, so despite status 1 it is
  // read as an empty queue. The failure of sacct is passed over as well, and the result is an
  // empty map, not an exception.
  EXPECT_TRUE(query_slurm_tasks(slurm, 9, {0, 1}).empty());
  // No sacct at all: the same.
  slurm.answers.erase("sacct");
  // Without an entry the fake runner throws a Failure. The query has to catch it for sacct, while
  // the same Failure for squeue must reach the caller.
  EXPECT_TRUE(query_slurm_tasks(slurm, 9, {0, 1}).empty());
}

TEST(SlurmQueue, ASqueueThatFailsOtherwiseIsAFailureWithSlurmsMessage) {
  FakeCommandRunner slurm;
  // The exit status is 1 here too, so only the message tells an unreachable controller from a
  // forgotten job. Reading this case as an empty queue would hide that nothing is known.
  slurm.answers["squeue"] = {1, "", "squeue: error: Unable to contact slurm controller (connect failure)\n"};
  EXPECT_EQ(failure_of([&] { query_slurm_tasks(slurm, 9, {0}); }),
            "cannot ask Slurm about job 9: squeue ended with status 1: squeue: error: Unable to contact slurm "
            "controller (connect failure)");
  // All that it said, as for every outside command.
  slurm.answers["squeue"] = {1, "", "squeue: error: Invalid user\nsqueue: error: see the log\n"};
  // Both lines are kept and only the final line feed goes. The word "Invalid" alone must not make
  // this a forgotten job.
  EXPECT_EQ(failure_of([&] { query_slurm_tasks(slurm, 9, {0}); }),
            "cannot ask Slurm about job 9: squeue ended with status 1: squeue: error: Invalid user\nsqueue: error: "
            "see the log");
  slurm.answers.clear();
  // squeue could not be started at all, so the runner's own message comes through without the
  // opening about the job.
  EXPECT_EQ(failure_of([&] { query_slurm_tasks(slurm, 9, {0}); }),
            "cannot run squeue: cannot start it (No such file or directory)");
}
