#pragma once
// A value written with the digits its error estimate allows: the error to
// one significant digit (two when that digit would be 1), the value rounded
// to the same decimal place, as "0.3773 ± 0.0002" or "-2.91 ± 0.03".

#include <string>

namespace nerovix {

// A NaN value gives "" (a property left empty); a NaN error the value in
// its shortest digits with " (no error estimate)"; an error of zero the
// value's shortest digits.
std::string uncertain_digits(double value, double error);

}  // namespace nerovix
