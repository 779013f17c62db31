// Lines, fields and number fields of any bytes: no crash, no read out of
// bounds, and the number reader agrees with the number form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view line : nerovix::split_lines(text)) {
    if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos) std::abort();
    for (std::string_view field : nerovix::split_fields(line)) {
      const auto number = nerovix::parse_number(field);
      if (number.has_value() != nerovix::is_number_form(field)) std::abort();
      // strtod rounds correctly: the fast reader must give the same double.
      if (number) {
        const std::string copy(field);
        const double expected = std::strtod(copy.c_str(), nullptr);
        if (std::memcmp(&expected, &*number, sizeof expected) != 0) std::abort();
      }
      const auto whole = nerovix::parse_integer(field);
      if (whole && !nerovix::is_number_form(field)) std::abort();
    }
  }
  return 0;
}
