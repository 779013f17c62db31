#pragma once
// The glTF back end of a scene description: the surfaces are meshes cut as
// the page cuts them (the same levels, sides and caps), each in the page's
// colour for its level and the scene's opacity; the atoms, critical points
// and bond paths are those the settings switch on, where the page draws
// them: atoms as spheres coloured and sized by element, critical points as
// small spheres in the page's marker colours, bond paths as thin black
// cylinders; then the cell's edges, the bonds and the basin surfaces.
// Everything is placed in Å through the description's scene-to-Å placement.
// The caller names the scene and its generator.

#include <vector>

#include "figures/gltf/glb_scene.h"
#include "figures/meshes/surface_stack.h"
#include "figures/scene/basin_surfaces.h"
#include "figures/scene/isosurface_scene.h"
#include "figures/scene/scene_view.h"

namespace nerovix {

// Where a point of the scene's coordinates lies in Å.
GridPlacement scene_view_placement(const SceneView& view);

// The scene of `meshes` (in the scene's coordinates) and of what `view`
// and `settings` draw; it refers to the meshes and to the view's basin
// surfaces. With `settings.signed_field`, the surfaces and caps take the
// page's diverging colours over the range symmetric about zero, not
// Viridis.
GlbScene scene_view_glb(const SceneView& view, const SceneSettings& settings, const SurfaceStackMeshes& meshes);

// One translucent surface per basin, in the atom's colour, named "O1
// basin", placed as the scene's other surfaces; the scene refers to them.
void add_basin_surfaces(GlbScene& scene, const std::vector<BasinSurface>& surfaces);

}  // namespace nerovix
