#pragma once
// Numbers as the outside program's Fortran writes them.

#include <string>

namespace nerovix::standin {

// E format without scale factor: 0.12345678E-04, -0.12345678E+01. Magnitudes
// below 1e-99 are written as zero, since two exponent digits cannot hold them.
std::string fortran_e(double value, int digits = 8);

// Scaled E format with one digit before the point, right-aligned in `width`
// characters: " 5.0000000E+00", "-5.0000000E+00".
std::string scaled_e(double value, int decimals = 7, int width = 14);

// Fixed point, right-aligned: "   -1.2345678900".
std::string fixed(double value, int decimals, int width);

}  // namespace nerovix::standin
