#include "setup/set_up_lock.h"

#include <unistd.h>

#include <iostream>
#include <optional>

#include "setup/wait_notice.h"

namespace nerovix {

std::string set_up_lock_file(const std::string& local) { return local + "/.nerovix.lock"; }

FileLock lock_for_set_up(const std::string& local, std::ostream* terminal) {
  // Shown from the first moment the lock is found held until it is ours (or
  // the wait fails): it goes after the lock is returned.
  std::optional<WaitNotice> notice;
  FileLock::WaitNote note;
  if (terminal) {
    note = [&](long long) {
      if (!notice) notice.emplace(terminal, "another set-up in " + local);
    };
  }
  return FileLock(set_up_lock_file(local), note);
}

std::ostream* terminal_error_stream() { return ::isatty(STDERR_FILENO) ? &std::cerr : nullptr; }

}  // namespace nerovix
