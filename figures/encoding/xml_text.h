#pragma once
// Text from files on its way into XML: any bytes become well-formed XML 1.0
// character data.

#include <string>
#include <string_view>

namespace nerovix {

// `bytes` as escaped XML text: byte sequences that are not valid UTF-8 and
// characters XML 1.0 forbids become U+FFFD; <, >, &, both quotes and carriage
// returns are written as references.
std::string xml_text(std::string_view bytes);

}  // namespace nerovix
