#pragma once
// Set-ups in one calculation directory take turns: each holds the lock file
// `.nerovix.lock` there from its first look at `trho/` until its project
// directory and that project's `trho/` copy exist, so the topology runs once,
// a waiting set-up finds the finished output, and counters follow each other.

#include <ostream>
#include <string>

#include "setup/file_lock.h"

namespace nerovix {

std::string set_up_lock_file(const std::string& local);

// Waits for the calculation directory `local`. While another set-up holds it,
// `terminal` (when given) is told so and for how long, as a WaitNotice.
FileLock lock_for_set_up(const std::string& local, std::ostream* terminal);

// Standard error when it is a terminal; else none, as a note rewritten in
// place would only clutter a log.
std::ostream* terminal_error_stream();

}  // namespace nerovix
