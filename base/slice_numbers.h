#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nerovix {

// "slice" followed by the slice number padded with zeros to three digits.
std::string slice_directory_name(long long slice_number);

// True for a name of that form: "slice" and three digits.
bool is_slice_directory_name(std::string_view name);

// The slice numbers a viewer reads for `n_planos` slices: 0, 100/n, ..., 100.
// `n_planos` must divide 100; anything else is a Failure.
std::vector<long long> viewer_slice_numbers(long long n_planos);

}  // namespace nerovix
