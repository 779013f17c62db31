/*
 * Turns a scene description, its settings and ready-cut meshes into one scene object for glTF
 * output. The main function first fixes the placement and value range, then appends surfaces,
 * marker spheres, bond paths, structure cylinders and basin surfaces in that order. Grid positions
 * of spheres and cylinders become Å here, one by one, while meshes stay in grid coordinates and
 * are held by pointer beside the scene's placement. The helpers gather spheres and cylinders into
 * groups whose kinds share a material.
 */
#include "figures/gltf/scene_view_glb.h"

#include <algorithm>
#include <cmath>

#include "base/atom_symbol.h"
#include "figures/colours/element_style.h"
#include "figures/colours/marker_style.h"
#include "figures/colours/signed_colours.h"
#include "figures/colours/surface_colours.h"
#include "figures/scene/overlay_sizes.h"
#include "figures/scene/scene_overlays.h"

namespace nerovix {

namespace {

// Scales 8-bit channels to 0..1, so 255 gives 1 and 51 gives 0.2. The divisor is a double because
// integer division would turn every channel below 255 into 0.
Rgb rgb_of(const Rgb8& c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0}; }

Rgb marker_colour(MarkerKind kind) { return rgb_of(marker_style(kind).colour); }

Point3 placed(const GridPlacement& placement, const Point3& grid) { return placement.place(grid.x, grid.y, grid.z); }

// Atoms grouped by element, in the order their elements first appear.
GlbSphereGroup atom_spheres(const std::vector<SceneMarker>& atoms, const GridPlacement& placement) {
  GlbSphereGroup group{"atoms", {}};
  for (const SceneMarker& atom : atoms) {
    // The table's element number is floating point, and its fraction is dropped: 8.0 and 8.7 both
    // give 8.
    const auto z = static_cast<long long>(std::trunc(atom.element));
    const std::string symbol = atom_symbol(z);
    // The symbol is the key, so atoms whose numbers give the same symbol share the material and
    // colour of the first one met.
    auto kind = std::find_if(group.kinds.begin(), group.kinds.end(),
                             [&](const GlbSphereKind& k) { return k.material == symbol; });
    if (kind == group.kinds.end()) {
      group.kinds.push_back({symbol, rgb_of(element_style(z).colour), {}});
      // The append may move the vector's storage, which invalidates the iterator from the search,
      // so it is taken afresh.
      kind = group.kinds.end() - 1;
    }
    kind->spheres.push_back({atom.name, placed(placement, atom.grid), atom_ball_radius(z)});
  }
  return group;
}

// The cell's edges ("cell edge 1" ...) and the bonds' halves ("bond 1 O",
// "bond 1 H"), one material per element.
std::vector<GlbCylinderGroup> structure_cylinders(const StructureOverlay& structure, const GridPlacement& placement) {
  // The one black kind is made up front, so kinds[0] exists below even when the structure has no
  // edges.
  GlbCylinderGroup cell{"cell", {{"cell edge", {0, 0, 0}, cell_edge_radius, {}}}};
  for (std::size_t n = 0; n < structure.cell_edges.size(); ++n) {
    const SceneSegment& e = structure.cell_edges[n];
    cell.kinds[0].cylinders.push_back({"cell edge " + std::to_string(n + 1), placed(placement, e.from), placed(placement, e.to)});
  }
  GlbCylinderGroup bonds{"bonds", {}};
  for (std::size_t n = 0; n < structure.bond_halves.size(); ++n) {
    const BondHalf& h = structure.bond_halves[n];
    // The prefix keeps a bond's material name apart from the atom material, which is the bare
    // symbol.
    const std::string material = "bond " + atom_symbol(h.element);
    auto kind = std::find_if(bonds.kinds.begin(), bonds.kinds.end(), [&](const GlbCylinderKind& k) { return k.material == material; });
    if (kind == bonds.kinds.end()) {
      // The first half met of an element sets the colour for all later halves of that element.
      bonds.kinds.push_back({material, rgb_of(h.colour), bond_radius, {}});
      kind = bonds.kinds.end() - 1;
    }
    // Halves are expected in consecutive pairs: n = 0 and 1 both give bond 1, n = 2 and 3 give
    // bond 2.
    kind->cylinders.push_back({"bond " + std::to_string(n / 2 + 1) + " " + atom_symbol(h.element),
                               placed(placement, h.from), placed(placement, h.to)});
  }
  return {cell, bonds};
}

// All points go into a single kind of one colour and radius, and with no points the group still
// comes back, holding a kind without spheres.
GlbSphereGroup point_spheres(const std::string& name, const std::string& material, const Rgb& colour,
                             const std::vector<SceneMarker>& points, const GridPlacement& placement) {
  GlbSphereKind kind{material, colour, {}};
  for (const SceneMarker& point : points) {
    kind.spheres.push_back({point.name, placed(placement, point.grid), critical_point_radius});
  }
  return {name, {kind}};
}

}  // namespace

GridPlacement scene_view_placement(const SceneView& view) { return {view.to_angstrom_origin, view.to_angstrom_step}; }

// Appends to whatever surfaces the scene already has. The stored mesh pointers lead into the
// vector's elements, so it must outlive the scene and not be resized meanwhile. The opacity is a
// fixed one, not the settings' value.
void add_basin_surfaces(GlbScene& scene, const std::vector<BasinSurface>& surfaces) {
  for (const BasinSurface& basin : surfaces) {
    const Rgb8 c = element_style(basin.atomic_number).colour;
    scene.surfaces.push_back(
        {basin.name + " basin", &basin.mesh, {c.r / 255.0, c.g / 255.0, c.b / 255.0}, false, basin_surface_opacity});
  }
}


GlbScene scene_view_glb(const SceneView& view, const SceneSettings& settings, const SurfaceStackMeshes& meshes) {
  const double isomin = settings.min_iso, isomax = settings.max_iso;
  const double opacity = settings.opac;
  const bool signed_colours = settings.signed_field;
  const GridPlacement placement = scene_view_placement(view);
  const CriticalPointTables& tables = view.tables;
  const PlotWindow& window = view.window;
  const OverlaySwitches& overlays = settings.overlays;
  GlbScene scene;
  scene.placement = placement;
  scene.value_min = isomin;
  scene.value_max = isomax;
  if (signed_colours) {
    const double limit = signed_colour_limit(isomin, isomax);
    // This must come before the surfaces are added, since their colours are looked up through the
    // scene's colour scale. Without signed colours the scale keeps its default.
    scene.value_min = -limit;
    scene.value_max = limit;
    scene.colour_scale = signed_colour;
  }
  // The page's colour range, so that an empty one's level takes the middle colour.
  const ColourRange range = surface_colour_range(isomin, isomax, signed_colours);
  // Maps a level linearly to a position on the scale, cmin to 0 and cmax to 1. With a range
  // widened to 0.5..1.5, level 1 lands at 0.5; a range of zero width would divide by zero.
  const auto colour_position = [&](double level) { return (level - range.cmin) / (range.cmax - range.cmin); };
  for (std::size_t n = 0; n < meshes.levels.size(); ++n) {
    const double level = meshes.levels[n];
    // Levels and surfaces run in parallel, so there must be a surface for each level.
    scene.surfaces.push_back({glb_surface_name(level), &meshes.surfaces[n],
                              scene.colour_scale(colour_position(level)), false, opacity});
  }
  // Values vary across a cap, so no single level colour fits: white is passed instead, with the
  // flag set that the level surfaces leave false.
  if (settings.style.caps) scene.surfaces.push_back({"caps", &meshes.caps, {1, 1, 1}, true, opacity});

  if (overlays.atom_plt) {
    scene.sphere_groups.push_back(atom_spheres(scene_markers(tables, MarkerKind::atoms, window), placement));
  }
  if (overlays.bcp_plt) {
    scene.sphere_groups.push_back(point_spheres("bond critical points", "BCP", marker_colour(MarkerKind::bcps),
                                                scene_markers(tables, MarkerKind::bcps, window), placement));
  }
  if (overlays.rcp_plt) {
    scene.sphere_groups.push_back(point_spheres("ring critical points", "RCP", marker_colour(MarkerKind::rcps),
                                                scene_markers(tables, MarkerKind::rcps, window), placement));
  }
  if (overlays.ccp_plt) {
    scene.sphere_groups.push_back(point_spheres("cage critical points", "CCP", marker_colour(MarkerKind::ccps),
                                                scene_markers(tables, MarkerKind::ccps, window), placement));
  }
  // Non-nuclear maxima stand with the atoms, and where bond paths end.
  if ((overlays.atom_plt || overlays.bpath_plt) && tables.nna.row_count() > 0) {
    // Added only when the table has rows, whereas the groups above are added even when they hold
    // no points.
    scene.sphere_groups.push_back(point_spheres("non-nuclear maxima", "NNA", marker_colour(MarkerKind::maxima),
                                                scene_markers(tables, MarkerKind::maxima, window), placement));
  }
  if (overlays.bpath_plt) {
    scene.cylinder_radius = bond_path_radius;
    for (const SceneBondPath& path : scene_bond_paths(tables)) {
      // The number comes from the path's own table row, counted from 0, so row 0 is named bond
      // path 1 whatever its place in this loop.
      scene.cylinders.push_back(
          {"bond path " + std::to_string(path.row + 1), placed(placement, path.from), placed(placement, path.to)});
    }
  }
  // Cell edges, bonds and basin surfaces follow the view alone; no overlay switch is consulted for
  // them here.
  scene.cylinder_groups = structure_cylinders(view.structure, placement);
  add_basin_surfaces(scene, view.basin_surfaces);
  return scene;
}

}  // namespace nerovix
