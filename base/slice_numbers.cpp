/*
 * Turns slice numbers into directory names and back-checks such names, and lists the numbers a
 * viewer expects.
 */
#include "base/slice_numbers.h"

#include <cstdio>

#include "base/failure.h"

namespace nerovix {

std::string slice_directory_name(long long slice_number) {
  char name[32];
  // The width is a minimum: 7 gives slice007, but 1000 gives slice1000, which
  // is_slice_directory_name refuses.
  std::snprintf(name, sizeof name, "slice%03lld", slice_number);
  return name;
}

bool is_slice_directory_name(std::string_view name) {
  if (name.size() != 8 || !name.starts_with("slice")) return false;
  for (char c : name.substr(5)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::vector<long long> viewer_slice_numbers(long long n_planos) {
  // The range tests come first, so the remainder is never taken by zero.
  if (n_planos < 1 || n_planos > 100 || 100 % n_planos != 0) {
    throw Failure("a slice count of " + std::to_string(n_planos) +
                  " does not divide 100 (the viewer reads 20, 50 or 100 slices)");
  }
  std::vector<long long> numbers;
  const long long step = 100 / n_planos;
  for (long long k = 0; k <= n_planos; ++k) numbers.push_back(k * step);
  return numbers;
}

}  // namespace nerovix
