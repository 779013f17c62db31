#include "run/picture_stage.h"

#include "base/file_replacement.h"
#include "figures/picture/scene_picture.h"
#include "run/scene_stage.h"
#include "figures/scene/slice_volume_grid.h"

namespace nerovix {

namespace {

PictureSettings picture_settings_of(const PictureRequest& request) {
  PictureSettings picture;
  picture.width = request.width;
  picture.height = request.height;
  picture.antialiasing_samples = request.antialiasing_samples;
  return picture;
}

}  // namespace

void write_scene_picture_file(const RunSettings& settings, const Dimensoes& dimensoes, const SliceVolume& volume,
                              const CriticalPointTables& tables, const PictureRequest& request) {
  check_picture_size(request.width, request.height);
  SceneSettings scene = scene_settings_of(settings);
  scene.signed_field = request.signed_colours;
  scene.subtracted = request.subtracted;
  const PictureSettings picture = picture_settings_of(request);
  // Opened first, so a target that cannot be written fails at once.
  FileReplacement file(request.file);
  write_scene_picture(volume_grid_of(volume), scene, dimensoes, tables, picture,
                      [&](std::string_view bytes) { file.write(bytes); });
  file.commit();
}

void write_volume_file_picture(const SceneSettings& scene, const VolumeFileGrid& grid,
                               const CriticalPointTables& tables, const PictureRequest& request) {
  check_picture_size(request.width, request.height);
  // Opened first, so a target that cannot be written fails at once.
  FileReplacement file(request.file);
  write_framed_scene_picture(grid.grid(), grid.extents(), scene, tables, picture_settings_of(request),
                             [&](std::string_view bytes) { file.write(bytes); });
  file.commit();
}

}  // namespace nerovix
