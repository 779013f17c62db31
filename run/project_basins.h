#pragma once
// The basins of a project's stacked volume (`view PROJECT --basins`): its
// slices as the grid (the plot window's x and y steps, the slice heights'
// even spacing), the topology output's atoms, and basins.csv in the project;
// with the report asked for, its `basins` sheet. The --basin-surfaces come
// back in grid steps, for the project's page, picture and glTF scene.

#include <string>
#include <vector>

#include "run/basins_stage.h"
#include "run/critical_points.h"
#include "run/run_settings.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"

namespace nerovix {

std::vector<BasinSurface> project_basins(const RunSettings& settings, const PlotWindow& window,
                                         const SliceVolume& volume, const CriticalPoints& critical_points,
                                         const BasinRequest& request, std::ostream* advice);

// `<project>/basins.csv`, the file project_basins() writes.
std::string project_basins_file(const std::string& project);

}  // namespace nerovix
