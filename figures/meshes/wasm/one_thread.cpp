// The page's worker is one thread: parallel_for runs its items in order
// there. The module is built without threads, which the C++ library of
// emscripten would otherwise need for std::jthread.

#include "base/parallel_for.h"

namespace nerovix {

unsigned worker_count(std::size_t, unsigned) { return 1; }

void parallel_for(std::size_t count, unsigned, const std::function<void(std::size_t)>& work) {
  for (std::size_t n = 0; n < count; ++n) work(n);
}

}  // namespace nerovix
