// The value loop of VolumeText, inline: grids hold millions of values.

#include <cmath>

#include "base/text_lines.h"

namespace nerovix {

template <class Store, class IsEnd>
void VolumeText::read_values(std::size_t first_field, std::size_t count, std::string_view what, Store store,
                             IsEnd is_end) {
  std::size_t read = 0;
  std::size_t skip = first_field - 1;  // fields of the first line before the values
  if (count == 0) {
    values_stop_ = 0;
    return;
  }
  while (true) {
    const char* const begin = line_.data();
    const char* const end = begin + line_.size();
    const char* p = begin;
    std::size_t field_number = 0;
    while (true) {
      while (p != end && is_field_space(*p)) ++p;
      if (p == end) break;
      ++field_number;
      const char* const start = p;
      while (p != end && !is_field_space(*p)) ++p;
      if (skip > 0) {
        --skip;
        continue;
      }
      double value = 0.0;
      const char* const stop = scan_number(start, p, value);
      if (stop != p) {
        const std::string_view field(start, static_cast<std::size_t>(p - start));
        if (is_end(field)) fail_short(read, count, what);
        fail_at_field(field_number, "(" + std::string(what) + ") is \"" + std::string(field) + "\", not a number");
      }
      if (!std::isfinite(value)) {
        fail_beyond_range(field_number, what, std::string_view(start, static_cast<std::size_t>(p - start)));
      }
      store(read++, value);
      if (read == count) {
        values_stop_ = static_cast<std::size_t>(p - begin);
        return;
      }
    }
    skip = 0;
    if (!next()) fail_short(read, count, what);
  }
}

}  // namespace nerovix
