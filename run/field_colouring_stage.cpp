/*
 * Cuts the surfaces of a volume and gives each vertex the value of a second field, then hands the
 * result to the scene page, the explore page, the glTF scene and the NCI plot. The constructor
 * does the computing along one of two paths: a second volume file colours the density's own
 * surfaces, or fields derived from the density supply both a new surface and its colours. Both
 * paths fill the same meshes, names and colouring, which the const methods then read. The meshes
 * point into no scene; scenes refer to them, so this object must outlive those that do.
 */
#include "run/field_colouring_stage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/failure.h"
#include "base/text_lines.h"
#include "base/number_text.h"
#include "figures/charts/nci_plot.h"
#include "figures/gltf/glb_scene.h"
#include "figures/meshes/grid_frame.h"
#include "figures/meshes/isosurface_mesh.h"
#include "figures/meshes/vertex_values.h"
#include "figures/scene/coloured_surfaces.h"
#include "figures/scene/volume_scene.h"
#include "readers/same_grid.h"
#include "formats/volume_file.h"
#include "figures/gltf/scene_view_glb.h"
#include "topology/nci_fields.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "surface colouring";
constexpr double interaction_limit = 0.05;  // a.u., the NCI scale's ends
// Well above a level such as the default 0.5, so points set to it stay off the wanted surface.
constexpr double s_elsewhere = 100;         // s where the surface is not wanted

// A volume of `values` on `volume`'s grid, to close and cut as the density is.
Volume on_grid_of(const Volume& volume, std::vector<double> values) {
  // Takes over the file name, geometry and periodicity; other members, such as the orbital mark,
  // keep their defaults.
  Volume copy;
  copy.file = volume.file;
  copy.origin = volume.origin;
  copy.steps = volume.steps;
  copy.counts = volume.counts;
  copy.periodic = volume.periodic;
  copy.values = std::move(values);
  return copy;
}

// s and sign(λ₂)ρ mean something only for a density: an orbital or a
// difference, with values well below zero, is refused (a density's grid
// noise may dip a little below).
void check_density(const Volume& volume) {
  const auto [lowest, highest] = std::minmax_element(volume.values.begin(), volume.values.end());
  // The tolerance scales with the peak: with a highest value of 100, a lowest of -0.0001 still
  // passes. A volume with no positive value is refused, which covers one that is zero throughout.
  if (volume.orbital || *lowest < -1e-6 * std::max(*highest, 0.0) || !(*highest > 0)) {
    throw Failure(volume.file + ": --nci needs an electron density, and this volume holds " +
                  (volume.orbital ? "an orbital" : "values from " + number_text(*lowest) + " to " + number_text(*highest)));
  }
}

void colour_meshes_by(SurfaceStackMeshes& meshes, const VolumeGrid& field) {
  for (TriangleMesh& surface : meshes.surfaces) surface.value = values_at_vertices(surface, field);
  meshes.caps.value = values_at_vertices(meshes.caps, field);
}

void place_meshes(SurfaceStackMeshes& meshes, const GridFrame& frame) {
  for (TriangleMesh& surface : meshes.surfaces) place_in_frame(surface, frame);
  place_in_frame(meshes.caps, frame);
}

}  // namespace

ColouredSurfaces::ColouredSurfaces(const FieldColouringRequest& request, const RunSettings& settings,
                                   const Volume& volume, const ClosedVolumeGrid& grid, ColouredPlacement placement)
    : request_(request), opacity_(settings.opac_value.get(stage)) {
  // The grid must carry a frame even when the meshes are to stay in grid steps, as it is
  // dereferenced here in either case.
  const GridFrame& frame = *grid.grid().frame;
  // Neither path adds more than two volumes, so the vector does not reallocate and references to
  // its first element stay valid when the second is added.
  cut_volumes_.reserve(2);
  if (!request.nci) {
    const Volume& second = cut_volumes_.emplace_back(read_volume_file(request.colour_by));
    // Checked before any sampling, because vertex values are looked up by grid position and mean
    // nothing on a different grid.
    check_same_grid(volume, second, "--colour-by");
    colour_grid_ = std::make_unique<ClosedVolumeGrid>(second);
    meshes_ = surface_stack_meshes(grid.grid(), settings.min_iso.get(stage), settings.max_iso.get(stage),
                                   settings.qtd.get(stage), true);
    colour_meshes_by(meshes_, colour_grid_->grid());
    // Names are kept in step with the levels; later code pairs names and surfaces by index.
    for (const double level : meshes_.levels) names_.push_back(glb_surface_name(level));
    // Starting from the infinities, the first value replaces both ends. A NaN value changes
    // neither, since it compares false inside std::min and std::max.
    float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
    for (const TriangleMesh* mesh : {&meshes_.caps}) {
      for (const float v : mesh->value) lowest = std::min(lowest, v), highest = std::max(highest, v);
    }
    for (const TriangleMesh& mesh : meshes_.surfaces) {
      for (const float v : mesh.value) lowest = std::min(lowest, v), highest = std::max(highest, v);
    }
    const double limit = symmetric_limit(lowest, highest);
    // Each end is chosen by itself: giving just --colour-min leaves the upper end at the symmetric
    // limit.
    colouring_ = {file_name_of(second.file) + " (a.u.)", FieldScale::potential,
                  request.colour_min.value_or(-limit), request.colour_max.value_or(limit)};
  } else {
    check_density(volume);
    NciFields fields = nci_fields(volume);
    // Copies are taken before the originals are moved away. The originals keep their NaN for the
    // exported arrays and the plot, while the copies are masked for cutting and colouring.
    std::vector<double> s = fields.s;
    std::vector<double> colour = fields.sign_lambda2_rho;
    nci_volumes_.push_back(on_grid_of(volume, std::move(fields.s)));
    nci_volumes_.push_back(on_grid_of(volume, std::move(fields.sign_lambda2_rho)));
    // Runs after both volumes are in place, so no later push_back can move a volume a grid was
    // built from.
    for (const Volume& field : nci_volumes_) nci_grids_.push_back(std::make_unique<ClosedVolumeGrid>(field));
    for (std::size_t n = 0; n < s.size(); ++n) {
      // The magnitude of sign(λ₂)ρ is ρ, so with a limit of 0.05 a point at -0.08 gets s = 100.
      // This must come before the next line: a NaN colour fails the comparison and is masked, but
      // once turned into 0 it would pass.
      if (std::isnan(s[n]) || !(std::fabs(colour[n]) < request.nci_rho)) s[n] = s_elsewhere;
      // A zero keeps NaN out of the values that nearby vertices take from this field.
      if (std::isnan(colour[n])) colour[n] = 0;
    }
    surface_grid_ = std::make_unique<ClosedVolumeGrid>(cut_volumes_.emplace_back(on_grid_of(volume, std::move(s))));
    colour_grid_ = std::make_unique<ClosedVolumeGrid>(cut_volumes_.emplace_back(on_grid_of(volume, std::move(colour))));
    meshes_.levels = {request.nci_s};
    meshes_.surfaces.push_back(isosurface_mesh(surface_grid_->grid(), request.nci_s, LevelSide::above));
    colour_meshes_by(meshes_, colour_grid_->grid());
    names_.push_back("NCI surface s = " + number_text(request.nci_s));
    colouring_ = {"sign(λ₂)ρ (a.u.)", FieldScale::interaction, request.colour_min.value_or(-interaction_limit),
                  request.colour_max.value_or(interaction_limit)};
  }
  // Covers both paths and also mixes of given and default ends: with --nci, --colour-min 0.2 alone
  // meets the default upper end 0.05 and fails.
  if (!(colouring_.cmin < colouring_.cmax)) {
    throw Failure("--colour-min " + number_text(colouring_.cmin) + " is not below --colour-max " +
                  number_text(colouring_.cmax));
  }
  // Placing comes last because the meshes are cut and sampled in grid steps; moved into the frame
  // earlier, their vertices would no longer match the colour grid.
  if (placement == ColouredPlacement::bohr) place_meshes(meshes_, frame);
}

namespace {

VolumeGrid in_grid_steps(const VolumeGrid& grid) {
  VolumeGrid steps = grid;
  // Removes the frame from the copy alone; the closed grid held by this object keeps its own.
  steps.frame.reset();
  return steps;
}

}  // namespace

ExploreColouring ColouredSurfaces::explore_colouring() const { return {in_grid_steps(colour_grid_->grid()), colouring_}; }

std::optional<VolumeGrid> ColouredSurfaces::explore_surface_field() const {
  // This grid exists just with --nci; an empty result tells the explore page to keep the density.
  if (!surface_grid_) return std::nullopt;
  return in_grid_steps(surface_grid_->grid());
}

std::vector<std::pair<std::string, const ClosedVolumeGrid*>> ColouredSurfaces::vti_arrays() const {
  if (nci_grids_.empty()) return {};
  // The indices follow the order in which the constructor adds the two fields: s, then sign(λ₂)ρ.
  return {{"s", nci_grids_[0].get()}, {"sign_lambda2_rho", nci_grids_[1].get()}};
}

std::string ColouredSurfaces::scene_title(const std::string& plain_title, const std::string& title_name) const {
  return request_.nci ? title_name + ", NCI: s = " + number_text(request_.nci_s) + " where ρ < " +
                            number_text(request_.nci_rho) + " a.u., coloured by sign(λ₂)ρ"
                      : plain_title + ", coloured by " + file_name_of(request_.colour_by);
}

void ColouredSurfaces::colour_scene(PlotlyFigure& scene, const std::string& title_name) const {
  // The old title is read out as text before it is overwritten, since --colour-by extends it; with
  // --nci it is dropped in favour of title_name.
  scene.layout["title"]["text"] = scene_title(scene.layout["title"]["text"].get<std::string>(), title_name);
  std::vector<ColouredSurface> surfaces;
  for (std::size_t n = 0; n < meshes_.surfaces.size(); ++n) surfaces.push_back({names_[n], &meshes_.surfaces[n], opacity_});
  // Added in either case; with --nci the caps mesh is empty, as that path cuts none.
  surfaces.push_back({"caps", &meshes_.caps, opacity_});
  colour_scene_surfaces(scene, surfaces, colouring_);
}

GlbScene ColouredSurfaces::glb_scene(const SceneView& view, const SceneSettings& settings) const {
  SceneSettings plain = settings;
  plain.signed_field = false;
  GlbScene scene = scene_view_glb(view, plain, meshes_);
  scene.value_min = colouring_.cmin;
  scene.value_max = colouring_.cmax;
  scene.colour_scale = field_colour_function(colouring_.scale);
  // The levels and the caps take the field's colours; the basins after them keep their atoms'.
  const std::size_t coloured = std::min(scene.surfaces.size(), meshes_.levels.size() + (plain.style.caps ? 1 : 0));
  for (std::size_t n = 0; n < coloured; ++n) {
    GlbSurface& surface = scene.surfaces[n];
    surface.colour = {1, 1, 1};
    surface.colour_by_value = true;
    // There is one name per level, so the caps, which come after the levels, keep the name they
    // already have.
    if (n < names_.size()) surface.name = names_[n];
  }
  return scene;
}

void ColouredSurfaces::write_nci_plot(const std::string& name, std::ostream* advice) const {
  // Returns quietly without --nci or when no plot file was asked for, so callers need not test
  // first.
  if (nci_volumes_.empty() || request_.nci_plot.empty()) return;
  NciPlot plot;
  plot.title = name + ": s against sign(λ₂)ρ";
  plot.rho_cut = request_.nci_rho;
  plot.s_level = request_.nci_s;
  // The qualification is needed: inside this member, the plain name would find the member itself.
  // The plot takes the unmasked fields, not the copies changed for cutting.
  const NciPlotCounts counts = nerovix::write_nci_plot(request_.nci_plot, plot, nci_volumes_[0].values,
                                                        nci_volumes_[1].values);
  if (advice != nullptr) {
    *advice << "nerovix-viewer: " << request_.nci_plot << ": " << counts.drawn << " grid points below ρ = "
            << number_text(request_.nci_rho) << " a.u. and s = " << number_text(plot.s_max) << ", in " << counts.bins
            << " bins\n";
  }
}

}  // namespace nerovix
