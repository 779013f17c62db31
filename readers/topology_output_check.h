#pragma once
// Whether a topology output holds everything the viewer reads from it: the
// atom tables, the critical point list and the bond critical point blocks,
// laid out for the structure kind and open-shell setting the output itself
// states. An output cut short after its atoms fails here, not in every later
// view.

#include <string_view>

namespace nerovix {

// Throws the first reader's InputFailure, naming `file`, the line and the field.
void check_topology_output(std::string_view text, std::string_view file);

}  // namespace nerovix
