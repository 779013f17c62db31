/*
 * Blocks the three signals for the constructing thread; the destructor puts the earlier mask back,
 * which lets a held one through.
 */
#include "setup/deferred_signals.h"

#include <pthread.h>

namespace nerovix {

namespace {

constexpr int deferred[] = {SIGINT, SIGHUP, SIGTERM};

sigset_t deferred_set() {
  sigset_t set;
  ::sigemptyset(&set);
  for (int signal : deferred) ::sigaddset(&set, signal);
  return set;
}

}  // namespace

DeferredSignals::DeferredSignals() {
  const sigset_t set = deferred_set();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

DeferredSignals::~DeferredSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

int DeferredSignals::pending() const {
  sigset_t set;
  if (::sigpending(&set) != 0) return 0;
  for (int signal : deferred) {
    // A signal the earlier mask already blocked is passed over, since restoring that mask would
    // not deliver it.
    if (::sigismember(&set, signal) == 1 && ::sigismember(&previous_, signal) != 1) return signal;
  }
  return 0;
}

}  // namespace nerovix
