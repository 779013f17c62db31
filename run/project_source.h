#pragma once
// A project as a view's source: its plot window, topology output and the
// stacked slices of the run's field, less the projects subtracted. The
// scene counts grid steps, as the project's pages always have; the volume
// is placed in bohr (x and y from the plot window, z from the slice
// heights) for the files and the fields that need lengths.

#include "run/run_settings.h"
#include "run/view_source.h"
#include "run/viewing_stages.h"

namespace nerovix {

// Reads the project and checks every target of the run before anything is
// written. The slice heights, the atoms and the lattice are read only when
// an output asked for places the volume.
ViewSource project_source(RunSettings& settings, const ViewingServices& services);

}  // namespace nerovix
