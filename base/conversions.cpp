#include "base/conversions.h"

#include <cmath>
#include <string>

#include "base/text_lines.h"
#include "base/failure.h"

namespace nerovix {

namespace {

[[noreturn]] void fail(std::string_view text, std::string_view field, std::string_view kind) {
  throw Failure("the setting `" + std::string(field) + "` holds \"" + std::string(text) +
                "\", which is not " + std::string(kind));
}

}  // namespace

long long whole_number_of(std::string_view text, std::string_view field) {
  const auto value = parse_integer(trimmed(text));
  if (!value) fail(text, field, "a whole number");
  return *value;
}

double decimal_of(std::string_view text, std::string_view field) {
  const auto value = parse_number(trimmed(text));
  if (!value) fail(text, field, "a decimal number");
  // A decimal too large for a double reads as infinite; nothing after the
  // conversion could use it.
  if (!std::isfinite(*value)) fail(text, field, "a decimal number within the range of a double");
  return *value;
}

}  // namespace nerovix
