#pragma once
// Surfaces of a volume coloured by a second field, for the page and the glTF
// scene: a volume file's, or a project's stacked slices placed in bohr
// (run/project_source.h).
//
// The explore page and the picture take these surfaces too.
//
// - --colour-by FILE: the density's surfaces (the levels and caps the page
//   draws), each vertex taking FILE's value there; FILE must sample the
//   same grid. The scale is symmetric about zero over the values the
//   vertices take, unless --colour-min or --colour-max set an end.
// - --nci: the NCI fields of the density (topology/nci_fields.h) replace its
//   surfaces by the one where s is --nci-s, kept where ρ < --nci-rho (s is
//   raised above the level elsewhere, and where the box's faces leave it
//   out), coloured by sign(λ₂)ρ over −0.05 to 0.05 a.u.; --nci-plot draws s
//   against sign(λ₂)ρ.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "figures/colours/field_colours.h"
#include "figures/explore/explore_page.h"
#include "figures/gltf/glb_scene.h"
#include "figures/meshes/surface_stack.h"
#include "figures/picture/scene_picture.h"
#include "figures/plotly/plotly_figure.h"
#include "figures/scene/scene_view.h"
#include "figures/scene/structure_overlay.h"
#include "figures/scene/volume_scene.h"
#include "readers/critical_point_tables.h"
#include "readers/volume.h"
#include "run/field_colouring_request.h"
#include "run/run_settings.h"
#include "figures/scene/closed_volume_grid.h"

namespace nerovix {

// Where the meshes go: in bohr, as a volume file's scene draws them, or in
// grid steps, as a project's scene does.
enum class ColouredPlacement { bohr, grid_steps };

class ColouredSurfaces {
 public:
  // Everything checked and computed before any file is written.
  ColouredSurfaces(const FieldColouringRequest& request, const RunSettings& settings, const Volume& volume,
                   const ClosedVolumeGrid& grid, ColouredPlacement placement = ColouredPlacement::bohr);

  // The arrays --vti writes beside the volume: with --nci, `s` and
  // `sign_lambda2_rho` (NaN where left out).
  std::vector<std::pair<std::string, const ClosedVolumeGrid*>> vti_arrays() const;

  // The scene page's surfaces replaced by these, and its title saying so
  // (`title_name` first, as the scene's).
  void colour_scene(PlotlyFigure& scene, const std::string& title_name) const;
  // The glTF scene of these surfaces, placed by `placement` from where they
  // are; it refers to them.
  GlbScene glb_scene(const SceneView& view, const SceneSettings& settings) const;
  // --nci-plot, when asked.
  void write_nci_plot(const std::string& name, std::ostream* advice) const;

  // The explore page's colouring: the field, in grid steps as the page's
  // volumes are. With --nci, also the field whose surfaces the page cuts
  // (s, raised where the surface is not wanted) in place of the density.
  ExploreColouring explore_colouring() const;
  std::optional<VolumeGrid> explore_surface_field() const;

  // The scene's title, from the plain scene's and `title_name` (its first
  // part), as the page and the picture show it.
  std::string scene_title(const std::string& plain_title, const std::string& title_name) const;

  const FieldColouringRequest& request() const { return request_; }
  const FieldColouring& colouring() const { return colouring_; }
  const SurfaceStackMeshes& meshes() const { return meshes_; }  // placed as asked

 private:
  FieldColouringRequest request_;
  double opacity_ = 1;
  // With --nci, s and sign(λ₂)ρ as volumes of the density's grid, and
  // those grids closed as the density's is.
  std::vector<Volume> nci_volumes_;
  std::vector<std::unique_ptr<ClosedVolumeGrid>> nci_grids_;
  // The field the surfaces take their values from and, with --nci, the one
  // they are cut from, on the density's closed grid.
  std::vector<Volume> cut_volumes_;
  std::unique_ptr<ClosedVolumeGrid> colour_grid_, surface_grid_;
  SurfaceStackMeshes meshes_;
  std::vector<std::string> names_;
  FieldColouring colouring_;
};

}  // namespace nerovix
