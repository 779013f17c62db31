/*
 * Finds the basins of a project's stacked slices: the slices become a cube grid, the grid a
 * general volume, and the basin search runs on that. The table goes to basins.csv in the project
 * and, when the report is asked for, into its workbook too, while the surfaces go back to the
 * caller.
 */
#include "run/project_basins.h"

#include <utility>

#include "readers/slice_heights.h"
#include "figures/workbook/report_workbook.h"
#include "run/cube_stage.h"

namespace nerovix {

std::vector<BasinSurface> project_basins(const RunSettings& settings, const PlotWindow& window,
                                         const SliceVolume& volume, const CriticalPoints& critical_points,
                                         const BasinRequest& request, std::ostream* advice) {
  constexpr std::string_view stage = "basins";
  const std::string& project = settings.path.get(stage);
  // A grid has one step along z, so the slice heights must pass as evenly spaced before anything
  // is built on them.
  const CubeZAxis z_axis = even_z_axis(read_slice_heights(project, settings.n_planos.get(stage)), "grid for basins");
  const CubeVolume grid = volume_cube(settings, window, volume, z_axis,
                                      cube_atoms(critical_points.tables, critical_points.str_type,
                                                 critical_points.topology_output, "grid for basins"));
  Volume stacked;
  stacked.file = project;
  stacked.origin = grid.origin;
  stacked.steps = grid.steps;
  stacked.counts = grid.counts;
  for (const CubeAtom& atom : grid.atoms) stacked.atoms.push_back({atom.atomic_number, atom.bohr});
  stacked.values.assign(grid.values.begin(), grid.values.end());
  VolumeBasins basins =
      basins_of_volume(stacked, request, project_basins_file(project), advice, BasinSurfacePlace::grid_steps);
  // The critical point stage wrote the report before the volume was read:
  // written again, with the basins' sheet after its six.
  if (settings.report_prt.get(stage)) write_report_workbook(critical_points.tables, project, &basins.table);
  // A plain return would copy a member of a local; std::move() hands the meshes over instead.
  return std::move(basins.surfaces);
}

std::string project_basins_file(const std::string& project) { return project + "/basins.csv"; }

}  // namespace nerovix
