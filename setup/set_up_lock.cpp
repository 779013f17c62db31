#include "setup/set_up_lock.h"

#include <unistd.h>

#include <iostream>
#include <utility>

namespace nerovix {

namespace {

// Ends the note line once the wait is over, however it ended.
class WaitLine {
 public:
  WaitLine(std::ostream* terminal, std::string text) : terminal_(terminal), text_(std::move(text)) {}
  ~WaitLine() {
    if (shown_) *terminal_ << "\n" << std::flush;
  }
  WaitLine(const WaitLine&) = delete;
  WaitLine& operator=(const WaitLine&) = delete;

  FileLock::WaitNote note() {
    if (!terminal_) return {};
    return [this](long long seconds) {
      *terminal_ << "\r" << text_ << " (" << seconds << " s)" << std::flush;
      shown_ = true;
    };
  }

 private:
  std::ostream* terminal_;
  std::string text_;
  bool shown_ = false;
};

}  // namespace

std::string set_up_lock_file(const std::string& local) { return local + "/.nerovix.lock"; }

FileLock lock_for_set_up(const std::string& local, std::ostream* terminal) {
  WaitLine line(terminal, "waiting for another set-up in " + local);
  return FileLock(set_up_lock_file(local), line.note());
}

std::ostream* terminal_error_stream() { return ::isatty(STDERR_FILENO) ? &std::cerr : nullptr; }

}  // namespace nerovix
