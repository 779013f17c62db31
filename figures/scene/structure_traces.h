#pragma once
// The cell and bonds on the page: the cell's edges as one thin black line
// trace, the bonds as thick lines, one trace per atom colour (each bond's
// halves in its atoms' colours), none in the legend.

#include "figures/plotly/plotly_figure.h"
#include "figures/scene/structure_overlay.h"

namespace nerovix {

void add_structure_traces(PlotlyFigure& scene, const StructureOverlay& structure, bool dark);

}  // namespace nerovix
