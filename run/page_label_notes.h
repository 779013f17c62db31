#pragma once
// The note a run prints when some of its page's labels found no free place.

#include <ostream>
#include <string>
#include <vector>

#include "figures/plotly/plotly_figure.h"
#include "figures/scene/page_labels.h"

namespace nerovix {

// Counts the labels of `markers` that `scene`'s first view leaves out and
// says so on `notes`; nothing when none is left out or `notes` is null.
void tell_dropped_page_labels(const PlotlyFigure& scene, const std::vector<LabelledMarker>& markers, LabelChoice choice,
                              const std::string& page, std::ostream* notes);

}  // namespace nerovix
