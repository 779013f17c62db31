/*
 * Lays out the labels for the scene's first view just to count those without a place, and prints
 * one line when there are some.
 */
#include "run/page_label_notes.h"

namespace nerovix {

void tell_dropped_page_labels(const PlotlyFigure& scene, const std::vector<LabelledMarker>& markers, LabelChoice choice,
                              const std::string& page, std::ostream* notes) {
  // Tested first, so no layout is worked out when nobody reads the note.
  if (notes == nullptr) return;
  const std::size_t dropped = page_labels(markers, choice, page_view_of(scene.layout)).dropped;
  if (dropped == 0) return;
  *notes << "nerovix-viewer: " << page << ": " << dropped << (dropped == 1 ? " label" : " labels")
         << " left out, with no free place near the marker\n";
}

}  // namespace nerovix
