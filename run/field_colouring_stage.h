#pragma once
// Surfaces of a volume file coloured by a second field, for the page and the
// glTF scene:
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
#include <ostream>
#include <string>
#include <vector>

#include "figures/colours/field_colours.h"
#include "figures/meshes/surface_stack.h"
#include "figures/plotly/plotly_figure.h"
#include "readers/critical_point_tables.h"
#include "readers/volume.h"
#include "run/field_colouring_request.h"
#include "run/run_settings.h"
#include "run/volume_file_exports.h"

namespace nerovix {

class ColouredSurfaces {
 public:
  // Everything checked and computed before any file is written.
  ColouredSurfaces(const FieldColouringRequest& request, const RunSettings& settings, const Volume& volume,
                   const VolumeFileGrid& grid);

  // The arrays --vti writes beside the volume: with --nci, `s` and
  // `sign_lambda2_rho` (NaN where left out).
  std::vector<std::pair<std::string, const VolumeFileGrid*>> vti_arrays() const;

  // The scene page's surfaces replaced by these, and its title saying so
  // (`title_name` first, as the scene's).
  void colour_scene(PlotlyFigure& scene, const std::string& title_name) const;
  // The glTF scene of the volume file with these surfaces.
  void write_glb(const RunSettings& settings, const VolumeFileGrid& grid, const CriticalPointTables& tables,
                 const std::string& file) const;
  // --nci-plot, when asked.
  void write_nci_plot(const std::string& name, std::ostream* advice) const;

  const FieldColouring& colouring() const { return colouring_; }
  const SurfaceStackMeshes& meshes() const { return meshes_; }  // placed in bohr

 private:
  FieldColouringRequest request_;
  double opacity_ = 1;
  // With --nci, s and sign(λ₂)ρ as volumes of the density's grid, and
  // those grids closed as the density's is.
  std::vector<Volume> nci_volumes_;
  std::vector<std::unique_ptr<VolumeFileGrid>> nci_grids_;
  SurfaceStackMeshes meshes_;
  std::vector<std::string> names_;
  FieldColouring colouring_;
};

}  // namespace nerovix
