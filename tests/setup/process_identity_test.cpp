/*
 * Checks that a process is recognised by its pid together with its start time, so that neither a
 * pid in new hands nor a zombie passes for a live run. Made-up stat lines test the parser; the
 * live checks use this test process and a forked child, which is looked at first as a zombie and
 * again after waitpid has removed it.
 */
#include "setup/process_identity.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace nerovix;

namespace {

// A stat line with every field up to the start time (field 22).
std::string stat_line(const std::string& command, char state, const std::string& start) {
  std::string line = "4242 (" + command + ") " + std::string(1, state);
  // Each filler field holds its own number, so a parser that is off by one returns 21 or 11
  // instead of the start time.
  for (int field = 4; field <= 21; ++field) line += " " + std::to_string(field);
  return line + " " + start + " 11 12 13\n";
}

// Our own child: it stays a zombie until waited for.
pid_t ended_child() {
  const pid_t pid = ::fork();
  // _exit skips the exit handlers and the buffered output copied from the test process, which
  // would otherwise run or appear twice.
  if (pid == 0) ::_exit(0);
  // The child ends at once; its /proc entry stays while it is a zombie.
  for (int i = 0; i < 200; ++i) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Gives up after 200 rounds of 5 ms, about a second, and still returns the pid; the caller's
    // checks then decide.
    if (const auto stat = parse_process_stat(text); stat && stat->state == 'Z') break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pid;
}

}  // namespace

// In the command "a b) c (d" the first closing parenthesis belongs to the name. The last one on
// the line ends it, as no later field holds one.
TEST(ProcessIdentity, TheStatLineIsReadAfterTheCommandWhateverItHolds) {
  const struct {
    std::string text;
    std::optional<char> state;
    unsigned long long start = 0;
  } cases[] = {
      {stat_line("properties", 'R', "9123456"), 'R', 9123456},
      {stat_line("a b) c (d", 'S', "77"), 'S', 77},
      {stat_line(")", 'Z', "1"), 'Z', 1},
      {stat_line("x", 'S', "12x"), std::nullopt},
      {stat_line("x", 'S', "-3"), std::nullopt},
      {"4242 (properties) R 1 2 3\n", std::nullopt},
      {"no parenthesis at all", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto stat = parse_process_stat(c.text);
    ASSERT_EQ(stat.has_value(), c.state.has_value());
    // A refused text has no expected state, so the dereference below must not be reached.
    if (!stat) continue;
    EXPECT_EQ(stat->state, *c.state);
    EXPECT_EQ(stat->start_ticks, c.start);
  }
}

TEST(ProcessIdentity, OnlyTheSameLiveProcessCountsAsRunning) {
  const auto ours = process_start_ticks(::getpid());
  ASSERT_TRUE(ours.has_value());
  EXPECT_GT(*ours, 0u);
  EXPECT_TRUE(is_process_running(::getpid(), *ours));
  // A pid taken over by another program: its start time differs.
  EXPECT_FALSE(is_process_running(::getpid(), *ours + 1));
  EXPECT_FALSE(is_process_running(::getpid(), 0));

  const pid_t zombie = ended_child();
  const auto zombie_start = process_start_ticks(zombie);
  ASSERT_TRUE(zombie_start.has_value());
  // The start time matches here, so the zombie state alone has to make the answer false.
  EXPECT_FALSE(is_process_running(zombie, *zombie_start));
  int status = 0;
  ASSERT_EQ(::waitpid(zombie, &status, 0), zombie);
  EXPECT_FALSE(process_start_ticks(zombie).has_value());
  EXPECT_FALSE(is_process_running(zombie, *zombie_start));
  EXPECT_FALSE(is_process_running(0, 1));
  EXPECT_FALSE(is_process_running(-1, 1));
}

TEST(ProcessIdentity, TheBootIsNamed) {
  const std::string boot = current_boot_id();
  EXPECT_EQ(boot.size(), 36u) << boot;
  EXPECT_EQ(boot, current_boot_id());
}
