#include "run/picture_stage.h"

#include <optional>

#include "base/file_replacement.h"
#include "figures/colours/element_style.h"
#include "figures/picture/scene_picture.h"
#include "run/picture_progress.h"
#include "run/scene_stage.h"
#include "figures/scene/slice_volume_grid.h"

namespace nerovix {

namespace {

PictureSettings picture_settings_of(const PictureRequest& request, PictureProgressLine& line) {
  PictureSettings picture;
  picture.progress = [&line](std::string_view step, double done) { line.show(step, done); };
  picture.width = request.width;
  picture.height = request.height;
  picture.antialiasing_samples = request.antialiasing_samples;
  return picture;
}

void tell_dropped_labels(const PictureRequest& request, const PictureOutcome& outcome) {
  if (request.notes == nullptr || outcome.labels_dropped == 0) return;
  *request.notes << "nerovix-viewer: " << request.file << ": " << outcome.labels_dropped
                 << (outcome.labels_dropped == 1 ? " label" : " labels")
                 << " left out, with no free place near the marker\n";
}

// Each basin's boundary translucent in its atom's colour, as the page draws it.
std::vector<PictureMesh> basin_picture_meshes(const std::vector<BasinSurface>& basin_surfaces) {
  std::vector<PictureMesh> more;
  for (const BasinSurface& basin : basin_surfaces) {
    const Rgb8 c = element_style(basin.atomic_number).colour;
    more.push_back({&basin.mesh, rgb_of_bytes(c.r, c.g, c.b), basin_surface_opacity});
  }
  return more;
}

}  // namespace

void write_scene_picture_file(const RunSettings& settings, const Dimensoes& dimensoes, const SliceVolume& volume,
                              const CriticalPointTables& tables, const PictureRequest& request) {
  check_picture_size(request.width, request.height);
  SceneSettings scene = scene_settings_of(settings);
  scene.signed_field = request.signed_colours;
  scene.subtracted = request.subtracted;
  scene.structure = request.structure;
  PictureProgressLine line(request.terminal);
  const PictureSettings picture = picture_settings_of(request, line);
  // Opened first, so a target that cannot be written fails at once.
  FileReplacement file(request.file);
  std::optional<PictureFieldSurfaces> coloured;
  if (request.coloured != nullptr) {
    coloured = PictureFieldSurfaces{&request.coloured->meshes(), &request.coloured->colouring(),
                                    request.coloured->scene_title(scene_title(scene), scene.title_name)};
  }
  const std::vector<PictureMesh> more = basin_picture_meshes(request.basin_surfaces);
  const PictureOutcome outcome =
      write_scene_picture(volume_grid_of(volume), scene, dimensoes, tables, picture,
                          [&](std::string_view bytes) { file.write(bytes); }, more, coloured ? &*coloured : nullptr);
  file.commit();
  line.finish(request.file);
  tell_dropped_labels(request, outcome);
}

void write_volume_file_picture(const SceneSettings& scene, const VolumeFileGrid& grid,
                               const CriticalPointTables& tables, const PictureRequest& request,
                               const std::vector<BasinSurface>& basin_surfaces, const PictureFieldSurfaces* coloured) {
  check_picture_size(request.width, request.height);
  const std::vector<PictureMesh> more = basin_picture_meshes(basin_surfaces);
  PictureProgressLine line(request.terminal);
  // Opened first, so a target that cannot be written fails at once.
  FileReplacement file(request.file);
  const PictureOutcome outcome =
      write_framed_scene_picture(grid.grid(), grid.extents(), scene, tables, picture_settings_of(request, line),
                                 [&](std::string_view bytes) { file.write(bytes); }, more, coloured);
  file.commit();
  line.finish(request.file);
  tell_dropped_labels(request, outcome);
}

}  // namespace nerovix
