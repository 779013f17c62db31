#pragma once
// An exclusive advisory lock (flock) on a file, for processes that must take
// turns. The file is created when missing and kept afterwards: removing it
// would let a newcomer lock a fresh file while a waiter still holds the old
// one. The lock ends with release(), the destructor, or the process.

#include <functional>
#include <string>

namespace nerovix {

class FileLock {
 public:
  // Told while another holder keeps the lock, with the whole seconds waited:
  // at 0, then once at every new second. It may throw to give up waiting.
  using WaitNote = std::function<void(long long seconds)>;

  // Waits until the lock is ours. Fails, naming the file, when the file
  // cannot be opened or its file system does not support flock.
  explicit FileLock(std::string path, const WaitNote& note = {});
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  void release();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace nerovix
