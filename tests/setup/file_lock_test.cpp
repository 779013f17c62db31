#include "setup/file_lock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/failure.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

using namespace nerovix;
using namespace nerovix::testing;
namespace fs = std::filesystem;

extern char** environ;

namespace {

// While set, flock fails with this error, as it does on a file system that
// has no locks; this definition stands in for the C library's in this program.
std::atomic<int> refused_lock_error{0};

// For a lock that must be free: waiting for it fails the lock instead.
void must_not_wait(long long) { throw Failure("had to wait"); }

std::size_t open_descriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// What a second holder is told while it waits, and whether it got the lock.
class Waiter {
 public:
  explicit Waiter(const std::string& path)
      : thread_([this, path] {
          FileLock lock(path, [this](long long seconds) {
            std::lock_guard guard(mutex_);
            notes_.push_back(seconds);
            changed_.notify_all();
          });
          taken_ = true;
        }) {}
  ~Waiter() {
    if (thread_.joinable()) thread_.join();
  }

  bool wait_for_note(long long seconds) {
    std::unique_lock guard(mutex_);
    return changed_.wait_for(guard, std::chrono::seconds(30),
                             [&] { return !notes_.empty() && notes_.back() >= seconds; });
  }
  std::vector<long long> notes_after_join() {
    thread_.join();
    return notes_;
  }
  bool taken() const { return taken_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<long long> notes_;
  std::atomic<bool> taken_{false};
  std::thread thread_;
};

}  // namespace

extern "C" int flock(int fd, int operation) noexcept {
  if (const int error = refused_lock_error.load()) {
    errno = error;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

TEST(FileLock, ASecondHolderWaitsAndIsToldEachSecondUntilTheFirstReleases) {
  TempDir dir;
  const std::string path = dir.path() + "/.lock";
  FileLock first(path);
  Waiter second(path);
  const bool noted = second.wait_for_note(1);
  const bool taken_while_held = second.taken();
  first.release();
  const auto notes = second.notes_after_join();
  EXPECT_TRUE(noted);
  EXPECT_FALSE(taken_while_held);
  EXPECT_TRUE(second.taken());
  ASSERT_GE(notes.size(), 2u);
  for (std::size_t k = 0; k < notes.size(); ++k) EXPECT_EQ(notes[k], static_cast<long long>(k));
}

TEST(FileLock, TheFileIsCreatedEmptyAndKeptAfterRelease) {
  TempDir dir;
  const std::string path = dir.path() + "/.lock";
  {
    FileLock lock(path);
    EXPECT_TRUE(fs::is_regular_file(path));
  }
  EXPECT_TRUE(fs::is_regular_file(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_EQ(failure_of([&] { FileLock again(path, must_not_wait); }), "no failure");
}

TEST(FileLock, IsReleasedWhenAnExceptionLeavesItsScope) {
  TempDir dir;
  const std::string path = dir.path() + "/.lock";
  const auto before = open_descriptors();
  try {
    FileLock lock(path);
    throw std::runtime_error("a failed step");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(failure_of([&] { FileLock next(path, must_not_wait); }), "no failure");

  // A waiter that gives up keeps neither the lock file open nor a claim on it.
  FileLock held(path);
  EXPECT_EQ(failure_of([&] { FileLock impatient(path, must_not_wait); }), "had to wait");
  EXPECT_EQ(open_descriptors(), before + 1);
  held.release();
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_EQ(failure_of([&] { FileLock next(path, must_not_wait); }), "no failure");
}

// A program started while the lock is held (a topology run) must not keep it
// once the holder lets go.
TEST(FileLock, IsNotInheritedByProgramsStartedWhileHeld) {
  TempDir dir;
  const std::string path = dir.path() + "/.lock";
  FileLock lock(path);
  pid_t sleeper = 0;
  char program[] = "/bin/sleep";
  char seconds[] = "60";
  char* argv[] = {program, seconds, nullptr};
  ASSERT_EQ(posix_spawn(&sleeper, program, nullptr, nullptr, argv, environ), 0);
  lock.release();
  EXPECT_EQ(failure_of([&] { FileLock next(path, must_not_wait); }), "no failure");
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);
}

TEST(FileLock, FailuresNameTheLockFile) {
  TempDir dir;
  fs::create_directory(dir.path() + "/a directory");
  fs::create_symlink(dir.path() + "/elsewhere", dir.path() + "/a link");
  struct Case {
    std::string name;
    int refused;
    std::string message;
  };
  const Case cases[] = {
      {"missing/.lock", 0, "cannot open the lock file " + dir.path() + "/missing/.lock: No such file or directory"},
      {"a directory", 0, "cannot open the lock file " + dir.path() + "/a directory: Is a directory"},
      {"a link", 0, "cannot open the lock file " + dir.path() + "/a link: Too many levels of symbolic links"},
      {".lock", ENOLCK,
       "cannot lock " + dir.path() + "/.lock: its file system does not support file locks (No locks available)"},
      {".lock", EOPNOTSUPP,
       "cannot lock " + dir.path() + "/.lock: its file system does not support file locks (Operation not supported)"},
      {".lock", EIO, "cannot lock " + dir.path() + "/.lock: Input/output error"},
  };
  const auto before = open_descriptors();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    refused_lock_error = c.refused;
    EXPECT_EQ(failure_of([&] { FileLock lock(dir.path() + "/" + c.name); }), c.message);
    refused_lock_error = 0;
    EXPECT_EQ(open_descriptors(), before);
  }
  EXPECT_FALSE(fs::exists(dir.path() + "/elsewhere"));
}

// In a directory shared by a group, the lock file may belong to another user
// and be read-only for us; it still serves as the lock.
TEST(FileLock, ALockFileWeMayOnlyReadStillLocks) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                  fs::perms::group_read | fs::perms::others_read);
  const std::string path = dir.path() + "/.lock";
  dir.write(".lock", "");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  // A child, as another user when we are root, finds the lock held, says so
  // through a pipe, and takes the lock once it is free. The lock is taken
  // after the fork, which would share it otherwise.
  int held_pipe[2];
  int found_pipe[2];
  ASSERT_EQ(::pipe(held_pipe), 0);
  ASSERT_EQ(::pipe(found_pipe), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
    char held = '?';
    if (::read(held_pipe[0], &held, 1) != 1) ::_exit(4);
    const std::string first_try = failure_of([&] { FileLock waited(path, must_not_wait); });
    const char found_held = first_try == "had to wait" ? 'y' : 'n';
    if (::write(found_pipe[1], &found_held, 1) != 1) ::_exit(4);
    const std::string second_try = failure_of([&] { FileLock lock(path, [](long long) {}); });
    ::_exit(second_try == "no failure" ? 0 : 5);
  }
  ::close(held_pipe[0]);
  ::close(found_pipe[1]);
  FileLock held(path);
  EXPECT_EQ(::write(held_pipe[1], "y", 1), 1);
  char found_held = '?';
  EXPECT_EQ(::read(found_pipe[0], &found_held, 1), 1);
  ::close(held_pipe[1]);
  ::close(found_pipe[0]);
  EXPECT_EQ(found_held, 'y');
  held.release();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
