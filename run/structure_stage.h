#pragma once
// The cell and the bonds a run asks for (`--cell`, `--bonds`), in the
// scene's coordinates: a project's grid units, a volume file's bohr.

#include "figures/scene/structure_overlay.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"
#include "readers/volume.h"
#include "run/critical_points.h"
#include "run/run_settings.h"

namespace nerovix {

// A project's: the cell of the topology output's direct lattice (three
// vectors; a slab or a polymer has no cell to draw) with a corner at the
// origin, and the bonds between the atoms the scene draws.
StructureOverlay project_structure(const RunSettings& settings, const PlotWindow& window,
                                   const CriticalPoints& critical_points);

// A volume file's: the file's cell from its origin, for a crystal, and the
// bonds between the atoms (`tables` through place_tables_in_bohr(), inside
// `window`).
StructureOverlay volume_file_structure(const RunSettings& settings, const Volume& volume,
                                       const CriticalPointTables& tables, const PlotWindow& window);

}  // namespace nerovix
