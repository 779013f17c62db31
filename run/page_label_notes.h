#pragma once
// The note a run prints when some of its page's labels found no free place.

#include <cstddef>
#include <ostream>
#include <string>

namespace nerovix {

// Nothing when `dropped` is 0 or there is nowhere to tell it.
void tell_dropped_page_labels(std::size_t dropped, const std::string& page, std::ostream* notes);

}  // namespace nerovix
