#pragma once
// The run counter `.cont.txt` of a calculation directory: the counter as
// decimal digits, no blank, no line end.

#include <string>

namespace nerovix {

// Advances the counter file of `local` and returns the new count: 1 when the
// file does not exist yet, else its content plus 1.
long long advance_run_counter(const std::string& local);

}  // namespace nerovix
