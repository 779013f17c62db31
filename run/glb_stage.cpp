/*
 * Writes a view as one binary glTF file by one of two paths. Given coloured surfaces build the
 * scene themselves; otherwise the surfaces are cut here from the volume grid, placed and coloured.
 * Both paths set the generator and a name that ends in the length unit before writing.
 */
#include "run/glb_stage.h"

#include "figures/gltf/scene_view_glb.h"
#include "figures/meshes/grid_frame.h"
#include "figures/meshes/surface_stack.h"
#include "figures/meshes/volume_grid.h"
#include "run/field_colouring_stage.h"
#include "run/scene_stage.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "glTF scene";
constexpr std::string_view lengths_note = "; lengths in angstrom";
// NEROVIX_VERSION must expand to a string literal, since adjacent literals are joined at compile
// time.
constexpr const char* generator = "nerovix-viewer " NEROVIX_VERSION;

}  // namespace

void write_view_glb(const ViewSource& source, const RunSettings& settings, const std::string& file, bool signed_colours,
                    const ColouredSurfaces* coloured) {
  const SceneView& view = source.scene;
  const SceneSettings scene_settings = view_scene_settings(source, settings, signed_colours);
  if (coloured != nullptr) {
    GlbScene scene = coloured->glb_scene(view, scene_settings);
    scene.generator = generator;
    scene.name = source.notes.glb_name + ", " + coloured->colouring().title + std::string(lengths_note);
    write_glb_file(file, scene);
    return;
  }
  // Comes before the cutting, so a grid that fails the check is never meshed.
  check_volume_grid(view.grid, stage);
  // The meshes of the page: every level, then the caps, placed through the
  // frame of a scene drawn in bohr.
  SurfaceStackMeshes meshes = surface_stack_meshes(view.grid, scene_settings.min_iso, scene_settings.max_iso,
                                                   scene_settings.qtd, scene_caps(scene_settings));
  if (view.grid.frame) {
    for (TriangleMesh& surface : meshes.surfaces) place_in_frame(surface, *view.grid.frame);
    // The caps are held apart from the level surfaces and need the same placing to stay joined to
    // them.
    place_in_frame(meshes.caps, *view.grid.frame);
  }
  GlbScene scene = scene_view_glb(view, scene_settings, meshes);
  scene.generator = generator;
  scene.name = source.notes.glb_name + std::string(lengths_note);
  write_glb_file(file, scene);
}

}  // namespace nerovix
