// Numbers in the module's failure messages. The C++ library of emscripten
// has no floating std::to_chars, so the shortest digits that read back are
// found by printf; the messages only reach the page's status line.

#include <cstdio>
#include <cstdlib>

#include "base/number_text.h"

namespace nerovix {

std::string number_text(double value) {
  char text[32];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

}  // namespace nerovix
