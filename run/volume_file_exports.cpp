/*
 * Turns a volume file's grid, held in bohr, into XSF, glTF and VTK output in Å. VolumeFileGrid
 * comes first: it closes a periodic cell, and the writers take counts, extents and values from it
 * but origin, steps and atoms from the Volume. It may hold just a view of the volume's values, so
 * the Volume has to outlive it. VTK image data are refused for a grid whose axes do not run along
 * x, y and z, while the structured grid states each point and takes any axes.
 */
#include "run/volume_file_exports.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "base/length_units.h"
#include "base/failure.h"
#include "figures/meshes/surface_stack.h"
#include "figures/scene/volume_scene.h"
#include "formats/vtk_format.h"
#include "readers/plot_window.h"
#include "run/glb_stage.h"

namespace nerovix {

namespace {

Point3 scaled(const Point3& p, double by) { return {p.x * by, p.y * by, p.z * by}; }

// Repeats the first plane of each axis after its last by taking the indexes modulo the counts.
// Counts of 4, 3 and 2 give 5 x 4 x 3 = 60 values from 24, and i = 4 reads the value at i = 0.
// Each count must be at least 1.
std::vector<double> closed_cell(const Volume& volume) {
  const auto [n0, n1, n2] = volume.counts;
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>((n0 + 1) * (n1 + 1) * (n2 + 1)));
  // The first axis runs innermost, which gives the "x fastest" order that the XSF comment states.
  for (long long k = 0; k <= n2; ++k) {
    for (long long j = 0; j <= n1; ++j) {
      for (long long i = 0; i <= n0; ++i) values.push_back(volume.at(i % n0, j % n1, k % n2));
    }
  }
  return values;
}

XsfStructure xsf_structure_of(StructureKind kind) {
  switch (kind) {
    case StructureKind::polymer: return XsfStructure::polymer;
    case StructureKind::slab: return XsfStructure::slab;
    case StructureKind::crystal: return XsfStructure::crystal;
    case StructureKind::molecule: break;
  }
  // Reached for a molecule and for a value outside the enumeration.
  return XsfStructure::molecule;
}

// The arrays of the image, the volume's first.
class VolumeArrays : public VtiValues {
 public:
  // Holds views and no numbers, so the grids behind them must live until the file is written.
  explicit VolumeArrays(std::vector<std::span<const double>> arrays) : arrays_(std::move(arrays)) {}
  // The index is not checked; it follows the order of the image's point_arrays.
  std::span<const double> values(std::size_t array) override { return arrays_[array]; }

 private:
  std::vector<std::span<const double>> arrays_;
};

}  // namespace

// The closed copy has to be filled before grid_ is set, because the span in grid_ points into it.
// A grid that is not periodic gets no copy and views the volume's own values.
VolumeFileGrid::VolumeFileGrid(const Volume& volume) {
  if (volume.periodic) closed_cell_ = closed_cell(volume);
  const long long end_point = volume.periodic ? 1 : 0;
  grid_ = {volume.counts[0] + end_point, volume.counts[1] + end_point, volume.counts[2] + end_point,
           volume.periodic ? std::span<const double>(closed_cell_) : std::span<const double>(volume.values),
           GridFrame{volume.origin, volume.steps}};
  // Extents count steps and not points: 4 points along a periodic axis become 5 and give 4, the
  // whole period, while 4 points of an open axis give 3.
  extents_ = {static_cast<double>(grid_.nptx - 1), static_cast<double>(grid_.npty - 1),
              static_cast<double>(grid_.layer_count - 1)};
}

// Without a `surf` name the file's own serves, less its directory and last extension:
// "runs/rho.cube" gives "rho".
std::string volume_field_name(const std::string& surf, const Volume& volume) {
  return surf.empty() ? std::filesystem::path(volume.file).stem().string() : surf;
}

XsfVolume volume_file_xsf(const Volume& volume, const VolumeFileGrid& grid, const std::string& name) {
  XsfVolume xsf;
  // NEROVIX_VERSION is joined to its neighbours as adjacent literals, so it must stay a string
  // literal.
  xsf.comment = "nerovix-viewer " NEROVIX_VERSION ": volume file " + volume.file + "; values: " + volume.value_label +
                "; lengths in angstrom; x fastest" +
                (volume.periodic ? "; the cell closed, its first planes repeated after the last" : "");
  xsf.grid_name = name;
  xsf.structure = xsf_structure_of(volume.structure);
  xsf.origin = in_angstrom(volume.origin);
  xsf.counts = {grid.grid().nptx, grid.grid().npty, grid.grid().layer_count};
  for (std::size_t a = 0; a < 3; ++a) {
    // From the first point to the last: with steps of 0.5 Å, 4 points span 2.0 Å when periodic and
    // 1.5 Å when not.
    xsf.spans[a] = scaled(in_angstrom(volume.steps[a]), grid.extents()[a]);
    // Without a lattice the box the grid spans stands in for the cell.
    xsf.primitive_vectors[a] = volume.lattice ? in_angstrom((*volume.lattice)[a]) : xsf.spans[a];
  }
  for (const VolumeAtom& atom : volume.atoms) xsf.atoms.push_back({atom.atomic_number, in_angstrom(atom.position)});
  xsf.values = grid.grid().values;
  return xsf;
}

void write_volume_file_glb(const RunSettings& settings, const VolumeFileGrid& grid, const CriticalPointTables& tables,
                           const std::string& file, bool signed_colours, const std::string& volume_name,
                           const std::string& value_label, const StructureOverlay& structure,
                           const std::vector<BasinSurface>& basin_surfaces) {
  constexpr std::string_view stage = "glTF scene";
  const VolumeGrid& volume = grid.grid();
  // The page's meshes, placed in bohr through the frame exactly as the page
  // places them, then scaled to Å.
  SurfaceStackMeshes meshes = surface_stack_meshes(volume, settings.min_iso.get(stage), settings.max_iso.get(stage),
                                                   settings.qtd.get(stage), glb_caps(settings, signed_colours));
  // The frame can be dereferenced unchecked because the VolumeFileGrid constructor sets it for
  // every volume.
  for (TriangleMesh& surface : meshes.surfaces) place_in_frame(surface, *volume.frame);
  place_in_frame(meshes.caps, *volume.frame);
  // A plain scaling without a shift, since the frame has already put the meshes at their origin.
  const GridPlacement bohr_to_angstrom{{0, 0, 0}, {bohr_to_ang, bohr_to_ang, bohr_to_ang}};
  const PlotWindow window = volume_scene_window(*volume.frame, grid.extents());
  GlbScene scene = scene_glb(settings, meshes, bohr_to_angstrom, tables, window, signed_colours, structure);
  scene.name = volume_name + ": " + value_label + "; lengths in angstrom";
  add_basin_surfaces(scene, basin_surfaces);
  write_glb_file(file, scene);
}

namespace {

// The first axis of the grid that does not run along its own of x, y and z
// (within 1e-9 of its length), if any.
std::optional<std::size_t> first_leaning_axis(const Volume& volume) {
  // For steps (0.2, 0, 0), (0, 0.2, 0) and (0.1, 0, 0.2) the third has 0.1 along x, far above 1e-9
  // of its length, so index 2 is returned.
  for (std::size_t a = 0; a < 3; ++a) {
    const Point3& s = volume.steps[a];
    const double along[3] = {s.x, s.y, s.z};
    const double length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    for (std::size_t b = 0; b < 3; ++b) {
      const bool off_axis = b != a && std::fabs(along[b]) > 1e-9 * length;
      // The component along its own axis must be positive, so a reversed axis such as (-0.2, 0,
      // 0), a zero step or a NaN there counts as leaning too.
      if (off_axis || (b == a && !(along[b] > 0))) return a;
    }
  }
  return std::nullopt;
}

}  // namespace

bool axes_along_xyz(const Volume& volume) { return !first_leaning_axis(volume); }

void check_axes_along_xyz(const Volume& volume, std::string_view what, std::string_view instead) {
  if (const auto a = first_leaning_axis(volume)) {
    // Axes are numbered from 1 in the message. `instead` is appended as it is, so the caller
    // supplies the separator it begins with.
    throw Failure(volume.file + ": " + std::string(what) + " needs a grid whose axes run along x, y and z, and axis " +
                  std::to_string(*a + 1) + " of this grid does not (" +
                  (volume.orthogonal() ? "the axes are turned" : "the axes are not orthogonal") + ")" +
                  std::string(instead));
  }
}

namespace {

// The field data and the arrays of the volume (and of `more`, on the same
// grid), for either VTK form.
struct VolumeVtk {
  // Names in the image and views in `arrays` run in parallel, the volume's first.
  VtiImage image;
  std::vector<std::span<const double>> arrays;
};

// Leaves origin and spacing unset, as only the image data form needs them. The views reach into
// `grid` and the grids of `more`, which must outlive the result.
VolumeVtk volume_vtk(const Volume& volume, const VolumeFileGrid& grid, const std::string& name, const MoreArrays& more) {
  VtiImage image;
  image.counts = {grid.grid().nptx, grid.grid().npty, grid.grid().layer_count};
  image.texts = {{"file", volume.file},
                 {"field", name},
                 {"units", "lengths in angstrom; values: " + volume.value_label +
                               (volume.periodic ? "; the cell closed, its first planes repeated after the last" : "")},
                 {"program", "nerovix-viewer " NEROVIX_VERSION}};
  image.point_arrays = {name};
  std::vector<std::span<const double>> arrays{grid.grid().values};
  // Name and values are added together, so the n-th name keeps belonging to the n-th array.
  for (const auto& [more_name, more_grid] : more) {
    image.point_arrays.push_back(more_name);
    arrays.push_back(more_grid->grid().values);
  }
  return {std::move(image), std::move(arrays)};
}

}  // namespace

void write_volume_file_vti(const Volume& volume, const VolumeFileGrid& grid, const std::string& name,
                           const std::string& file, const MoreArrays& more) {
  // Checked before the arrays are gathered or the file is written, so a refused grid leaves no
  // file.
  check_axes_along_xyz(volume, "VTK image data", "; --vts FILE writes any grid");
  VolumeVtk vtk = volume_vtk(volume, grid, name, more);
  vtk.image.origin = in_angstrom(volume.origin);
  // One component per axis is enough because the check above has ruled out any other that matters.
  vtk.image.spacing = {volume.steps[0].x * bohr_to_ang, volume.steps[1].y * bohr_to_ang,
                       volume.steps[2].z * bohr_to_ang};
  // Only the arrays are moved out; vtk.image is still needed for the write.
  VolumeArrays values(std::move(vtk.arrays));
  write_vti_file(file, vtk.image, values);
}

void write_volume_file_vts(const Volume& volume, const VolumeFileGrid& grid, const std::string& name,
                           const std::string& file, const MoreArrays& more) {
  // The indexes are those of the closed grid and are not wrapped: with 4 periodic points i reaches
  // 4, where the value repeats that of i = 0 but the position lies one period further on.
  const VtsPoints points = [&volume](long long i, long long j, long long k) {
    return in_angstrom(volume.position(static_cast<double>(i), static_cast<double>(j), static_cast<double>(k)));
  };
  VolumeVtk vtk = volume_vtk(volume, grid, name, more);
  VolumeArrays values(std::move(vtk.arrays));
  write_vts_file(file, vtk.image, points, values);
}

}  // namespace nerovix
