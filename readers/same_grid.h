#pragma once
// Two volumes that are combined value by value (one colours the other's
// surfaces) must sample the same points: the same counts, origin, steps and
// periodicity, up to the digits the files print.

#include <string_view>

#include "readers/volume.h"

namespace nerovix {

// Fails naming `other`'s file, `option` and the first thing that differs,
// with both values.
void check_same_grid(const Volume& shown, const Volume& other, std::string_view option);

}  // namespace nerovix
