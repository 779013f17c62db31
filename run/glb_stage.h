#pragma once
// The glTF stage: the scene as one binary glTF file, lengths in Å. The
// surfaces are the meshes `--meshes` draws (the same levels, sides and
// caps), each in the scene's colour for its level and the scene's opacity;
// the atoms, critical points and bond paths are those the run asks for,
// where the scene draws them: atoms as spheres coloured and sized by
// element, critical points as small spheres in the scene's marker colours,
// bond paths as thin black cylinders. The scene's coordinates become Å
// through its description: a project's grid units through the plot window
// (x = xmi + column * x_inc, y = ymi + row * y_inc, z = zmi + layer *
// delta_z / n_planos, the inverse of the scene's grid mapping), a volume
// file's bohr times bohr_to_ang.

#include <string>
#include <vector>

#include "figures/gltf/glb_scene.h"
#include "figures/scene/basin_surfaces.h"
#include "figures/meshes/surface_stack.h"
#include "figures/scene/overlay_sizes.h"
#include "figures/scene/structure_overlay.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"
#include "run/run_settings.h"
#include "run/view_source.h"

namespace nerovix {

class ColouredSurfaces;

// Cuts the scene's surfaces (or takes `coloured`'s, when not null) and
// writes `file`, replacing it whole.
void write_view_glb(const ViewSource& source, const RunSettings& settings, const std::string& file,
                    bool signed_colours = false, const ColouredSurfaces* coloured = nullptr);

}  // namespace nerovix
