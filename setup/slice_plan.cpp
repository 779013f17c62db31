/*
 * Turns a slice count into slice numbers from 0 to 100, or refuses it with a message built from
 * the same table that decides which counts are usable.
 */
#include "setup/slice_plan.h"

#include <algorithm>

#include "base/failure.h"

namespace nerovix {

std::string usable_slice_counts_text() {
  std::string text;
  for (std::size_t i = 0; i < usable_slice_counts.size(); ++i) {
    if (i > 0) text += i + 1 == usable_slice_counts.size() ? " or " : ", ";
    text += std::to_string(usable_slice_counts[i]);
  }
  return text;
}

std::string slice_count_refusal(long long nslices) {
  return "the slice count `n_slices` is " + std::to_string(nslices) +
         ", which does not cut slices 000 to 100 into equal steps; the set-up makes " + usable_slice_counts_text() +
         " slices";
}

bool is_usable_slice_count(long long nslices) {
  return std::find(usable_slice_counts.begin(), usable_slice_counts.end(), nslices) != usable_slice_counts.end();
}

std::vector<long long> setup_slice_numbers(long long nslices) {
  if (!is_usable_slice_count(nslices)) throw Failure(slice_count_refusal(nslices));
  std::vector<long long> numbers;
  // For 4 the step is 25, giving 0, 25, 50, 75 and 100, one number more than the count. The check
  // above also rules out a division by 0 and, for counts over 100, an endless loop with step 0.
  for (long long number = 0; number <= 100; number += 100 / nslices) numbers.push_back(number);
  return numbers;
}

}  // namespace nerovix
