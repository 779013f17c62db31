#pragma once
// What an interrupted run leaves: nothing of its own making. Files being
// written go to temporary files beside their targets (base/file_replacement.h),
// each registered here while it exists. When the user stops the run (Ctrl-C,
// SIGTERM, a closed terminal), the handler removes every registered file and
// ends the program by the same signal, so the shell or batch system that
// started it sees how it ended. The handler does only what a signal handler
// may: atomic flags, unlink() and raising the signal again.

#include <string>

namespace nerovix {

// Installs the handler for SIGINT, SIGTERM and SIGHUP.
void remove_temporaries_when_interrupted();

// Registers `path` before the file is made, so that no moment exists when
// the file is there and the handler does not know it. Returns the
// registration, or -1 when the path is too long or every place is taken
// (then only an interruption can leave that file behind).
int register_temporary(const std::string& path);

// Ends a registration once the file is gone or has taken its final name.
void unregister_temporary(int registration);

}  // namespace nerovix
