#include "setup/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "base/failure.h"

namespace nerovix {

namespace {

// flock has no timeout; polling lets a waiter tell how long it has waited.
constexpr auto poll_interval = std::chrono::milliseconds(20);

Failure lock_failure(const std::string& path, int error) {
  if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) {
    return Failure("cannot lock " + path + ": its file system does not support file locks (" +
                   std::strerror(error) + ")");
  }
  return Failure("cannot lock " + path + ": " + std::strerror(error));
}

// True when the lock was taken, false when another holder keeps it.
bool try_lock(int fd, const std::string& path) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) throw lock_failure(path, errno);
  }
  return true;
}

}  // namespace

FileLock::FileLock(std::string path, const WaitNote& note) : path_(std::move(path)) {
  // Writing is needed where flock is carried out as a POSIX lock (NFS); a
  // lock file made by someone else may still be ours to read only.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd_ < 0) {
    const int error = errno;
    if (error == EACCES) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) throw Failure("cannot open the lock file " + path_ + ": " + std::strerror(error));
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    long long noted = -1;
    while (!try_lock(fd_, path_)) {
      const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
      if (note && waited.count() > noted) {
        noted = waited.count();
        note(noted);
      }
      std::this_thread::sleep_for(poll_interval);
    }
  } catch (...) {
    release();
    throw;
  }
}

FileLock::~FileLock() { release(); }

// Closing the only descriptor of the open file ends the lock.
void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace nerovix
