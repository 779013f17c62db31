// The stand-in as the set-up runs it: a process with its input on standard
// input and fort.9 in its working directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "setup/map_input.h"
#include "support/temp_dir.h"

// Spawns the built properties program as a child process, feeds it text and checks its exit
// status, both output streams and the files it leaves behind. Each run works in a temporary
// directory: run_properties writes the input there, sends the child's streams to files beside it
// and reads them back only after the child has ended. A test that wants fort.9 present must write
// it to that directory before the run.
extern char** environ;

using namespace nerovix;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

struct ProgramRun {
  // Stays -1 when the program can't be started or is ended by a signal, so it matches neither the
  // 0 nor the 1 the tests expect.
  int status = -1;
  std::string out, err;
};

ProgramRun run_properties(const TempDir& dir, const std::string& input) {
  const std::string in = dir.write("stdin.txt", input);
  const std::string out = dir.path() + "/stdout.txt", err = dir.path() + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order they were added, so the three paths above are opened before the
  // child changes directory.
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  const std::string program = NEROVIX_BINARY_DIR "/tools/properties";
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  ProgramRun run;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) return run;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

std::string map_input(const std::string& title) {
  MapInput input;
  input.b = {1.0, 0.0};
  input.c = {0.0, 1.0};
  // 6 / 0.5 + 1 = 13 points along each axis, which is the 13 13 expected in the header of the map
  // file.
  input.x_min = -3, input.x_max = 3, input.x_inc = 0.5;
  input.y_min = -3, input.y_max = 3, input.y_inc = 0.5;
  input.maps[0] = true;
  input.title = title;
  return pl2d_input_text(input);
}

}  // namespace

TEST(PropertiesProgram, RunsBothKindsOfInput) {
  TempDir dir;
  dir.write("fort.9", read_file(NEROVIX_SOURCE_DIR "/examples/water/fort.9"));
  const ProgramRun topology = run_properties(dir, trho_input_text());
  EXPECT_EQ(topology.status, 0) << topology.err;
  EXPECT_EQ(topology.err, "");
  EXPECT_NE(topology.out.find("N. OF ATOMS PER CELL      3\n"), std::string::npos);
  EXPECT_NE(topology.out.find("MORSE SUM (NUCLEI - BONDS + RINGS - CAGES) : 1\n"), std::string::npos);

  const ProgramRun map = run_properties(dir, map_input("water"));
  EXPECT_EQ(map.status, 0) << map.err;
  EXPECT_NE(map.out.find(" MAP RUN STARTING\n TOPO\n PL2D\nwater\n"), std::string::npos);
  // The first two lines take 5 + 6 = 11 characters; the twelfth is the minus sign that opens the
  // third line.
  EXPECT_EQ(read_file(dir.path() + "/SURFRHOO.DAT").substr(0, 12), "DSAA\n13 13\n-");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/SURFRHOO.DAT.partial"));
}

TEST(PropertiesProgram, BadInputIsAClearErrorAndNoOutput) {
  struct Case {
    const char* name;
    std::string fort9;  // empty: no fort.9
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {"no fort.9", "", trho_input_text(), "/fort.9: cannot"},
      {"a word in fort.9", "UNITS BOHR\nATOMS\n8 0 zero 0\nEND\n", trho_input_text(),
       "/fort.9, line 3: atom position: \"zero\" is not a number"},
      {"binary fort.9", std::string("\x7f\x45\0\0", 4), trho_input_text(), "/fort.9: is not a structure text"},
      {"an unknown keyword", "UNITS BOHR\nATOMS\n8 0 0 0\nEND\n", "TOPO\nPL3D\n",
       "standard input, line 2: expected the keyword TRHO or PL2D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each case, so that no fort.9 or output of an earlier case can affect
    // this one.
    TempDir dir;
    if (!c.fort9.empty()) dir.write("fort.9", c.fort9);
    const ProgramRun run = run_properties(dir, c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(run.err.rfind("properties (stand-in): ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/SURFRHOO.DAT"));
  }
}
