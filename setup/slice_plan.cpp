#include "setup/slice_plan.h"

#include <string>

#include "base/failure.h"

namespace nerovix {

long long slice_number_step(long long nslices) {
  if (nslices == 0) throw Failure("the slice count `n_slices` is 0; the z range cannot be cut into 0 slices");
  return static_cast<long long>(100.0 / static_cast<double>(nslices));
}

std::vector<long long> setup_slice_numbers(long long inc) {
  if (inc == 0) {
    throw Failure("the slice count `n_slices` is above 100 or below -100, which gives a step of 0 between slice numbers");
  }
  std::vector<long long> numbers;
  if (inc < 0) return numbers;
  for (long long number = 0; number <= 100; number += inc) numbers.push_back(number);
  return numbers;
}

}  // namespace nerovix
