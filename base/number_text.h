#pragma once
// The one way this program writes a double: the shortest digits that read
// back to the same double, positional for zero and for magnitudes from 1e-4
// up to (not including) 1e16 with at least one digit after the point,
// otherwise d.ddde±XX. Infinities are inf and -inf, not-a-number nan.

#include <string>

namespace nerovix {

std::string number_text(double value);

// The same shortest digits, always as d.dddE±XX with at least one digit
// after the point (1.0E+00, -3.7794522678425033E+00, 0.0E+00), for formats
// whose readers expect exponent notation.
std::string number_text_e(double value);

}  // namespace nerovix
