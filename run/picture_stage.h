#pragma once
// The picture stage: the scene of the run as a PNG picture, ray traced here
// with no display, written by file replacement (an older file of that name
// stays whole until the new one is complete).

#include <ostream>
#include <string>
#include <vector>

#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"
#include "figures/picture/scene_picture.h"
#include "figures/scene/isosurface_scene.h"
#include "figures/scene/structure_overlay.h"
#include "readers/slice_volume.h"
#include "run/field_colouring_stage.h"
#include "run/run_settings.h"
#include "run/volume_file_exports.h"

namespace nerovix {

struct PictureRequest {
  std::string file;
  int width = 2400;
  int height = 1800;
  int antialiasing_samples = 4;
  bool signed_colours = false;            // diverging colours centred at zero, as the page
  std::vector<std::string> subtracted{};  // run names, for the title
  std::ostream* terminal = nullptr;       // for the progress line of a long picture; null: none
  StructureOverlay structure{};           // a project's cell and bonds, in grid units
  std::ostream* notes = nullptr;          // told how many labels found no place; null: none
  // A project's surfaces coloured by a second field (in grid units), drawn
  // in place of its levels'.
  const ColouredSurfaces* coloured = nullptr;
  // A project's --basin-surfaces (in grid units), drawn after its levels.
  std::vector<BasinSurface> basin_surfaces{};
};

// Fails, before anything is drawn, on a bad size or a file that cannot be
// written; the file is then left as it was.
void write_scene_picture_file(const RunSettings& settings, const Dimensoes& dimensoes, const SliceVolume& volume,
                              const CriticalPointTables& tables, const PictureRequest& request);

// The same for a volume file, drawn as its page: `scene` as the page takes
// it (its title names the file, its colours signed or not), `tables`
// through place_tables_in_bohr(); of `request`, the file and the drawing;
// the basin surfaces (in bohr) as the page draws them; `coloured`, surfaces
// coloured by a second field in place of the volume's.
void write_volume_file_picture(const SceneSettings& scene, const VolumeFileGrid& grid,
                               const CriticalPointTables& tables, const PictureRequest& request,
                               const std::vector<BasinSurface>& basin_surfaces = {},
                               const PictureFieldSurfaces* coloured = nullptr);

}  // namespace nerovix
