/*
 * Turns a project's stacked slices into a volume in bohr, builds coloured surfaces from it and
 * writes those as a glTF scene when asked. project_coloured_surfaces() refuses an unfit field
 * before it reads the slice heights, and what it returns is the input of
 * write_coloured_project_glb(). Three units meet here: bohr in the volume, grid steps in the
 * surfaces and angstrom in the glTF scene.
 */
#include "run/project_colouring.h"

#include "base/length_units.h"
#include "base/failure.h"
#include "readers/slice_heights.h"
#include "run/cube_stage.h"
#include "run/field_quantities.h"
#include "run/glb_stage.h"
#include "run/volume_file_exports.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "surface colouring";
constexpr std::string_view density_keyword = "SURFRHOO";

}  // namespace

Volume project_volume(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume) {
  const std::string& path = settings.path.get(stage);
  const CubeZAxis z_axis = even_z_axis(read_slice_heights(path, settings.n_planos.get(stage)), "volume");
  Volume stacked;
  stacked.file = path + " (" + settings.surf.get(stage) + ")";
  // The window's x and y are in angstrom and are divided into bohr; the z axis comes in bohr
  // already and is used as it is.
  stacked.origin = {window.xmi / bohr_to_ang, window.ymi / bohr_to_ang, z_axis.origin};
  stacked.steps = {Point3{window.x_inc / bohr_to_ang, 0.0, 0.0}, Point3{0.0, window.y_inc / bohr_to_ang, 0.0},
                   Point3{0.0, 0.0, z_axis.step}};
  stacked.counts = {volume.nptx, volume.npty, volume.layer_count};
  // Copied, not moved: the caller's slices are const and stay whole for its other outputs.
  stacked.values = volume.tabela_inicial;
  return stacked;
}

std::optional<ColouredSurfaces> project_coloured_surfaces(const FieldColouringRequest& request,
                                                          const RunSettings& settings, const PlotWindow& window,
                                                          const SliceVolume& volume) {
  if (!request.colours_surfaces()) return std::nullopt;
  const std::string& surf = settings.surf.get(stage);
  if (request.nci && surf != density_keyword) {
    throw Failure(settings.path.get(stage) + ": --nci needs the electron density (--field " +
                  std::string(density_keyword) + "), and the run views " + surf);
  }
  const Volume stacked = project_volume(settings, window, volume);
  const VolumeFileGrid grid(stacked);
  // std::in_place builds the surfaces inside the optional from these arguments, so no finished
  // ColouredSurfaces is copied or moved on the way out.
  return std::optional<ColouredSurfaces>(std::in_place, request, settings, stacked, grid,
                                         ColouredPlacement::grid_steps);
}

void write_coloured_project_glb(const ColouredSurfaces& coloured, const RunSettings& settings,
                                const PlotWindow& window, const CriticalPointTables& tables,
                                const StructureOverlay& structure, const std::string& file) {
  // The surfaces are in grid steps; the placement made from the window and the slice count takes
  // them to angstrom.
  GlbScene scene =
      coloured.glb_scene(settings, grid_placement(window, settings.n_planos.get(stage)), tables, window, structure);
  const std::string& surf = settings.surf.get(stage);
  scene.name = surf + ": " + field_quantity_label(surf) + ", " + coloured.colouring().title + "; lengths in angstrom";
  write_glb_file(file, scene);
}

}  // namespace nerovix
