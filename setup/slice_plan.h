#pragma once
// Which slices a set-up makes: slices 000 to 100 in steps of 100 / n, so
// that the last one lies at the highest z. Only counts that divide 100 give
// such a plan; any other count is refused before anything is written.

#include <array>
#include <string>
#include <vector>

namespace nerovix {

inline constexpr std::array<long long, 9> usable_slice_counts = {1, 2, 4, 5, 10, 20, 25, 50, 100};

// "1, 2, 4, 5, 10, 20, 25, 50 or 100".
std::string usable_slice_counts_text();

// Why a count that is not usable is refused, listing the usable ones.
std::string slice_count_refusal(long long nslices);

// Whether a slice count is one of `usable_slice_counts`.
bool is_usable_slice_count(long long nslices);

// The slice numbers 0, 100 / n, ..., 100; a count that is not usable is a
// Failure that lists the usable ones.
std::vector<long long> setup_slice_numbers(long long nslices);

}  // namespace nerovix
