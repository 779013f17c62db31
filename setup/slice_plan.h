#pragma once
// Which slices a set-up makes: the step between slice numbers is 100 / n
// with the fraction dropped, so counts that do not divide 100 stop short of
// slice 100 and their heights run past the highest z.

#include <vector>

namespace nerovix {

// `inc` for a slice count; a count of 0 fails.
long long slice_number_step(long long nslices);

// 0, inc, 2 inc, ... up to 100. A step of 0 fails; a negative step gives none.
std::vector<long long> setup_slice_numbers(long long inc);

}  // namespace nerovix
