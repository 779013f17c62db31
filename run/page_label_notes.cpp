#include "run/page_label_notes.h"

namespace nerovix {

void tell_dropped_page_labels(std::size_t dropped, const std::string& page, std::ostream* notes) {
  if (notes == nullptr || dropped == 0) return;
  *notes << "nerovix-viewer: " << page << ": " << dropped << (dropped == 1 ? " label" : " labels")
         << " left out, with no free place near the marker\n";
}

}  // namespace nerovix
