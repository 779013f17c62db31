/*
 * Checks the lock that lets one set-up at a time work in a calculation directory, and the note
 * shown while another waits for it. The waiting case takes the lock itself, lets a second thread
 * block on it and releases it once the note shows one second. The screen's text is guarded by a
 * mutex, because one thread writes it while the other reads.
 */
#include "setup/set_up_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <thread>

#include "base/failure.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

using namespace nerovix;
using namespace nerovix::testing;
namespace fs = std::filesystem;

namespace {

// A terminal stand-in that a waiting thread writes to while the test reads.
class SharedScreen : public std::streambuf {
 public:
  // When the 30 seconds run out the text is returned as it stands, so a note that never comes
  // fails the caller's comparison instead of hanging the test here.
  std::string wait_for(const std::string& part) {
    std::unique_lock guard(mutex_);
    changed_.wait_for(guard, std::chrono::seconds(30), [&] { return text_.find(part) != std::string::npos; });
    return text_;
  }
  std::string text() {
    std::lock_guard guard(mutex_);
    return text_;
  }

 protected:
  // The buffer sets no put area, so single characters arrive here and longer pieces in xsputn;
  // both append through put, which takes the mutex.
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) put(std::string(1, traits_type::to_char_type(c)));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    put(std::string(s, static_cast<std::size_t>(n)));
    return n;
  }

 private:
  void put(const std::string& more) {
    std::lock_guard guard(mutex_);
    text_ += more;
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
};

}  // namespace

TEST(SetUpLock, TheLockFileLiesInTheCalculationDirectory) {
  EXPECT_EQ(set_up_lock_file("/calc/benzene copy"), "/calc/benzene copy/.nerovix.lock");
}

TEST(SetUpLock, AWaitingSetUpSaysOnOneLineForWhomAndHowLongItWaits) {
  TempDir dir;
  const std::string local = dir.path() + "/benzene copy";
  fs::create_directory(local);
  SharedScreen screen;
  std::ostream terminal(&screen);

  // Taken before the thread starts, so that the thread is sure to find the lock held.
  FileLock other(set_up_lock_file(local));
  std::thread waiting([&] { FileLock mine = lock_for_set_up(local, &terminal); });
  const std::string note = "waiting for another set-up in " + local;
  // Waiting for 0:01 and not 0:00 means the line has been redrawn before the lock is released.
  const std::string seen = screen.wait_for(note + ": 0:01");
  other.release();
  waiting.join();

  // rfind from position 0 tests the beginning: the two drawings must follow each other directly,
  // each opening with a carriage return and the sequence that erases the line.
  EXPECT_EQ(seen.rfind("\r\x1b[K" + note + ": 0:00\r\x1b[K" + note + ": 0:01", 0), 0u) << seen;
  // The line is ended once, when the lock is taken, saying how long it took.
  const std::string shown = screen.text();
  // The first line feed is also the last character, so there is exactly one.
  EXPECT_EQ(shown.find('\n'), shown.size() - 1) << shown;
  EXPECT_TRUE(shown.ends_with(" for another set-up in " + local + "\n")) << shown;
}

TEST(SetUpLock, NothingIsSaidWithoutAWait) {
  TempDir dir;
  SharedScreen screen;
  std::ostream terminal(&screen);
  { FileLock mine = lock_for_set_up(dir.path(), &terminal); }
  EXPECT_EQ(screen.text(), "");
  // The lock's scope has ended by now, so this also shows that releasing it leaves the file in
  // place.
  EXPECT_TRUE(fs::is_regular_file(dir.path() + "/.nerovix.lock"));
}

TEST(SetUpLock, AMissingCalculationDirectoryFailsNamingTheLockFile) {
  TempDir dir;
  SharedScreen screen;
  std::ostream terminal(&screen);
  const std::string local = dir.path() + "/gone";
  EXPECT_NE(failure_of([&] { FileLock mine = lock_for_set_up(local, &terminal); })
                .find("cannot open the lock file " + local + "/.nerovix.lock"),
            std::string::npos);
  EXPECT_EQ(screen.text(), "");
}
