#include "base/duration_text.h"

#include <cstdio>

namespace nerovix {

std::string duration_text(double seconds) {
  // Held below 1e15 s, where the count would overflow long before.
  const long long total = !(seconds > 0) ? 0 : seconds < 1e15 ? static_cast<long long>(seconds) : 1000000000000000LL;
  char text[32];
  if (total < 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  }
  return text;
}

}  // namespace nerovix
