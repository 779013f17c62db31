#pragma once
// A duration as people read it on a terminal: "0:07", "3:12", "1:02:03".

#include <string>

namespace nerovix {

// Whole seconds, rounded down; negative durations count as 0.
std::string duration_text(double seconds);

}  // namespace nerovix
