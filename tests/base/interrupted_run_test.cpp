#include "base/interrupted_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "base/file_replacement.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::names_in;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

// Runs `body` in a child process and returns its wait status.
template <class Body>
int status_of_child(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

}  // namespace

// Stopped while a file is half written: the temporary file goes, the old
// file stays, and the program ends by the signal it got, as a shell expects.
TEST(InterruptedRun, RemovesItsTemporaryFilesAndEndsByTheSameSignal) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    TempDir dir;
    const std::string file = dir.write("page.html", "old");
    const int status = status_of_child([&] {
      remove_temporaries_when_interrupted();
      FileReplacement first(file);
      FileReplacement second(dir.path() + "/other.html");
      first.write(std::string(5 << 20, 'x'));
      if (names_in(dir.path()).size() != 3) ::_exit(3);  // both temporary files are there
      ::raise(signal_number);
      ::_exit(4);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"page.html"});
    EXPECT_EQ(read_file(file), "old");
  }
}

// A signal ignored by whoever started the program (nohup) stays ignored; a
// file finished before the signal is kept.
TEST(InterruptedRun, AnIgnoredSignalStaysIgnoredAndFinishedFilesStay) {
  TempDir dir;
  const std::string file = dir.write("page.html", "old");
  const int ignored = status_of_child([&] {
    ::signal(SIGHUP, SIG_IGN);
    remove_temporaries_when_interrupted();
    FileReplacement replacement(file);
    replacement.write("new");
    ::raise(SIGHUP);
    replacement.commit();
  });
  ASSERT_TRUE(WIFEXITED(ignored));
  EXPECT_EQ(WEXITSTATUS(ignored), 0);
  EXPECT_EQ(read_file(file), "new");

  const int stopped = status_of_child([&] {
    remove_temporaries_when_interrupted();
    replace_file(file, "newer");
    ::raise(SIGTERM);
  });
  ASSERT_TRUE(WIFSIGNALED(stopped));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"page.html"});
  EXPECT_EQ(read_file(file), "newer");
}
