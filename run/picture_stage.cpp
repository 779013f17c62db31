/*
 * Draws one scene to a PNG file and keeps the terminal and the notes stream informed as it goes.
 * write_view_picture() checks the size, opens the replacement file, gathers the extra meshes and
 * gives the renderer a sink that passes its bytes to that file. The order matters: the checks and
 * the opening come first, the commit follows the finished drawing, and the messages come last.
 */
#include "run/picture_stage.h"

#include <optional>

#include "base/file_replacement.h"
#include "figures/colours/element_style.h"
#include "figures/picture/scene_picture.h"
#include "run/picture_progress.h"
#include "run/scene_stage.h"
#include "figures/scene/scene_view_figure.h"
#include "run/field_colouring_stage.h"

namespace nerovix {

namespace {

PictureSettings picture_settings_of(const PictureRequest& request, PictureProgressLine& line) {
  PictureSettings picture;
  // Held by reference, so the progress line must outlive these settings; write_view_picture()
  // declares it first.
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
    // The mesh goes in by address: the basin surfaces must stay in place until the picture is
    // drawn.
    more.push_back({&basin.mesh, rgb_of_bytes(c.r, c.g, c.b), basin_surface_opacity});
  }
  return more;
}

}  // namespace

void write_view_picture(const ViewSource& source, const RunSettings& settings, const PictureRequest& request) {
  check_picture_size(request.width, request.height);
  const SceneView& view = source.scene;
  const SceneSettings scene = view_scene_settings(source, settings, request.signed_colours);
  PictureProgressLine line(request.terminal);
  const PictureSettings picture = picture_settings_of(request, line);
  // Opened first, so a target that cannot be written fails at once.
  FileReplacement file(request.file);
  // Stays empty for a plain scene, and the renderer is then given a null pointer instead of
  // coloured surfaces.
  std::optional<PictureFieldSurfaces> coloured;
  if (request.coloured != nullptr) {
    coloured = PictureFieldSurfaces{&request.coloured->meshes(), &request.coloured->colouring(),
                                    request.coloured->scene_title(scene_view_title(view, scene), scene.title_name)};
  }
  const std::vector<PictureMesh> more = basin_picture_meshes(view.basin_surfaces);
  const auto sink = [&](std::string_view bytes) { file.write(bytes); };
  const PictureOutcome outcome =
      write_scene_view_picture(view, scene, picture, sink, more, coloured ? &*coloured : nullptr);
  // A throw from the drawing skips this line, so a half-written picture does not take the target's
  // name.
  file.commit();
  line.finish(request.file);
  tell_dropped_labels(request, outcome);
}

}  // namespace nerovix
