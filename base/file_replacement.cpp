#include "base/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/interrupted_run.h"

namespace nerovix {

namespace {

[[noreturn]] void fail(const std::string& file, std::string_view what, int error) {
  throw Failure(file + ": cannot be written: " + std::string(what) + ": " + std::strerror(error));
}

std::string directory_of(const std::string& file) {
  const auto slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

// The mode the finished file gets: that of the file it replaces, so a file
// the user made private (0640) stays so; a new file gets 0666 less the umask
// (mkstemp's 0600 would hide it from the other users a plain file is shown to).
mode_t finished_file_mode(const std::string& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_mode & 0777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The file a write to `file` lands in. Symbolic links are followed, so the
// file a link points to is the one replaced and the link stays; a target
// that exists and is no regular file (a device, a directory, a FIFO) is
// refused, never replaced by one.
std::string write_target(const std::string& file) {
  std::string target = file;
  for (int links = 0;; ++links) {
    struct stat status {};
    // A name that cannot be looked up is left to the creation of the
    // temporary file beside it to report.
    if (::lstat(target.c_str(), &status) != 0) return target;
    if (S_ISREG(status.st_mode)) return target;
    if (!S_ISLNK(status.st_mode)) {
      throw Failure(file + ": cannot be written: it " + (target == file ? "" : "links to " + target + ", which ") +
                    "is not a regular file");
    }
    if (links == 40) fail(file, "following its symbolic links failed", ELOOP);
    std::vector<char> link(4096);
    ssize_t length = 0;
    while ((length = ::readlink(target.c_str(), link.data(), link.size())) == static_cast<ssize_t>(link.size())) {
      link.resize(2 * link.size());
    }
    if (length < 0) fail(file, "reading its symbolic link failed", errno);
    const std::string points_to(link.data(), static_cast<std::size_t>(length));
    target = points_to.starts_with('/') ? points_to : directory_of(target) + "/" + points_to;
  }
}

// Six letters or digits, as mkostemp's pattern takes, from a generator of
// each thread's own: runs and threads writing beside each other rarely
// meet, and O_EXCL settles it when they do.
std::string temporary_name_part() {
  static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 generator(std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32));
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::string part(6, ' ');
  for (char& c : part) c = letters[pick(generator)];
  return part;
}

// Past this much content, the disk writes start while writing goes on.
constexpr std::uint64_t writeback_step = 4 << 20;

}  // namespace

// Starts the disk writes of the content written so far, a few megabytes at
// a time, on a thread of its own: the final fsync then has little left to
// wait for, and the writer never waits on a busy disk queue meanwhile.
class WritebackStarter {
 public:
  explicit WritebackStarter(int fd) : fd_(fd), thread_([this] { run(); }) {}

  ~WritebackStarter() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    more_.notify_one();
    thread_.join();
  }

  WritebackStarter(const WritebackStarter&) = delete;
  WritebackStarter& operator=(const WritebackStarter&) = delete;

  void written(std::uint64_t total) {
    {
      std::lock_guard lock(mutex_);
      written_ = total;
    }
    more_.notify_one();
  }

 private:
  void run() {
    std::uint64_t started = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      more_.wait(lock, [&] { return stopping_ || written_ - started >= writeback_step; });
      if (stopping_) return;
      const std::uint64_t end = written_;
      lock.unlock();
      // Only a start: fsync reports any failure of these writes.
      ::sync_file_range(fd_, static_cast<off_t>(started), static_cast<off_t>(end - started), SYNC_FILE_RANGE_WRITE);
      started = end;
      lock.lock();
    }
  }

  const int fd_;
  std::mutex mutex_;
  std::condition_variable more_;
  std::uint64_t written_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

FileReplacement::FileReplacement(std::string file) : file_(std::move(file)), target_(write_target(file_)) {
  // As mkostemp, but the name is registered before the file exists, so an
  // interruption at any moment removes it (base/interrupted_run.h).
  const std::string prefix = directory_of(target_) + "/.nerovix-";
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    temporary_ = prefix + temporary_name_part();
    registration_ = register_temporary(temporary_);
    fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ >= 0) break;
    error = errno;
    unregister_temporary(registration_);
    registration_ = -1;
  }
  if (fd_ < 0) {
    temporary_.clear();
    fail(file_, target_ == file_ ? "cannot create a temporary file beside it"
                                 : "cannot create a temporary file beside " + target_ + ", the file it links to",
         error);
  }
  if (::fchmod(fd_, finished_file_mode(target_)) != 0) give_up("setting the mode of its temporary file failed", errno);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) close_file();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  unregister_temporary(registration_);
}

// Stops the writeback starter first: it uses the descriptor.
int FileReplacement::close_file() {
  writeback_.reset();
  const int closed = ::close(fd_);
  fd_ = -1;
  return closed;
}

void FileReplacement::give_up(std::string_view what, int error) {
  if (fd_ >= 0) close_file();
  ::unlink(temporary_.c_str());
  temporary_.clear();
  unregister_temporary(std::exchange(registration_, -1));
  fail(file_, what, error);
}

void FileReplacement::write(std::string_view bytes) {
  if (fd_ < 0) give_up("writing after the file was finished", EBADF);
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) give_up("writing its content failed", n == 0 ? ENOSPC : errno);
    written += static_cast<std::size_t>(n);
  }
  written_ += bytes.size();
  if (!writeback_ && written_ >= writeback_step) writeback_ = std::make_unique<WritebackStarter>(fd_);
  if (writeback_) writeback_->written(written_);
}

void FileReplacement::overwrite(std::uint64_t offset, std::string_view bytes) {
  if (fd_ < 0) give_up("writing after the file was finished", EBADF);
  if (offset > written_ || bytes.size() > written_ - offset) give_up("rewriting past its content", EINVAL);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) give_up("rewriting its content failed", n == 0 ? ENOSPC : errno);
    done += static_cast<std::size_t>(n);
  }
}

void FileReplacement::flush_and_close() {
  if (fd_ < 0) give_up("finishing it twice", EBADF);
  writeback_.reset();
  if (::fsync(fd_) != 0) give_up("flushing it to disk failed", errno);
  if (close_file() != 0) give_up("closing it failed", errno);
}

void FileReplacement::commit() {
  flush_and_close();
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) give_up("moving the finished file into place failed", errno);
  temporary_.clear();
  unregister_temporary(std::exchange(registration_, -1));
}

void FileReplacement::commit_if_missing() {
  flush_and_close();
  // link() never replaces: a file of that name made meanwhile is kept.
  int linked = ::link(temporary_.c_str(), target_.c_str());
  int error = errno;
  if (linked != 0 && (error == EPERM || error == EOPNOTSUPP)) {
    // File systems without hard links: rename, which replaces only a file
    // that appeared in the last instant.
    linked = std::rename(temporary_.c_str(), target_.c_str());
    error = errno;
  }
  ::unlink(temporary_.c_str());
  temporary_.clear();
  unregister_temporary(std::exchange(registration_, -1));
  if (linked != 0 && error != EEXIST) fail(file_, "moving the finished file into place failed", error);
}

void check_writable_target(const std::string& file) {
  const std::string target = write_target(file);
  const std::string directory = directory_of(target);
  const std::string beside = target == file ? "" : " (beside " + target + ", the file it links to)";
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0) fail(file, "its directory " + directory + beside + " is missing", errno);
  if (!S_ISDIR(status.st_mode)) fail(file, directory + beside + " is not a directory", ENOTDIR);
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    fail(file, "its directory " + directory + beside + " cannot be written", errno);
  }
}

void replace_file(const std::string& file, std::string_view content) {
  FileReplacement replacement(file);
  replacement.write(content);
  replacement.commit();
}

void write_file_if_missing(const std::string& file, std::string_view content) {
  struct stat status {};
  if (::lstat(file.c_str(), &status) == 0) return;
  FileReplacement replacement(file);
  replacement.write(content);
  replacement.commit_if_missing();
}

}  // namespace nerovix
