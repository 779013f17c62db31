#pragma once
// The one way this program writes a double: the shortest digits that read
// back to the same double, positional for zero and for magnitudes from 1e-4
// up to (not including) 1e16 with at least one digit after the point,
// otherwise d.ddde±XX. Infinities are inf and -inf, not-a-number nan.

#include <string>

namespace nerovix {

std::string number_text(double value);

}  // namespace nerovix
