#include "base/interrupted_run.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace nerovix {

namespace {

// A place's state: free, being filled, holding a path, or taken by the
// handler, which then owns it until the program ends.
enum State : int { free_place, filling, registered, removing };

struct Place {
  std::atomic<int> state{free_place};
  char path[PATH_MAX];
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the states");

// More than any run writes at once: a page and its copy for the browser,
// a few files for other tools, their threads.
std::array<Place, 256> places;

constexpr std::array<int, 3> interruptions = {SIGINT, SIGTERM, SIGHUP};

void remove_and_end(int signal_number) {
  for (Place& place : places) {
    int expected = registered;
    if (place.state.compare_exchange_strong(expected, removing)) ::unlink(place.path);
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  // Pending while this handler runs; delivered, with the default action,
  // once it returns.
  ::raise(signal_number);
}

}  // namespace

void remove_temporaries_when_interrupted() {
  struct sigaction action {};
  action.sa_handler = remove_and_end;
  sigemptyset(&action.sa_mask);
  // One interruption at a time: a second signal waits for the first's end.
  for (const int signal_number : interruptions) sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : interruptions) {
    struct sigaction previous {};
    ::sigaction(signal_number, nullptr, &previous);
    // A signal the caller's shell ignores (nohup, a background job's SIGINT)
    // stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

int register_temporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (std::size_t n = 0; n < places.size(); ++n) {
    Place& place = places[n];
    int expected = free_place;
    if (!place.state.compare_exchange_strong(expected, filling)) continue;
    std::memcpy(place.path, path.c_str(), path.size() + 1);
    place.state.store(registered, std::memory_order_release);
    return static_cast<int>(n);
  }
  return -1;
}

void unregister_temporary(int registration) {
  if (registration < 0) return;
  // Fails only when the handler has taken the place: the program is ending.
  int expected = registered;
  places[static_cast<std::size_t>(registration)].state.compare_exchange_strong(expected, free_place);
}

}  // namespace nerovix
