#pragma once
// The two conversions of entered texts: white space at both ends is ignored,
// the rest must be a whole number or a decimal (whose value is finite).
// `field` names the setting in the failure message.

#include <string_view>

namespace nerovix {

long long whole_number_of(std::string_view text, std::string_view field);
double decimal_of(std::string_view text, std::string_view field);

}  // namespace nerovix
