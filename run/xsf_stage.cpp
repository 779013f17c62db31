#include "run/xsf_stage.h"

#include "base/length_units.h"
#include "base/text_lines.h"
#include "readers/direct_lattice.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "XSF file";

}  // namespace

XsfCell xsf_cell(const std::vector<Point3>& lattice, const std::array<Point3, 3>& grid_spans) {
  static constexpr XsfStructure by_vector_count[] = {XsfStructure::molecule, XsfStructure::polymer,
                                                      XsfStructure::slab, XsfStructure::crystal};
  XsfCell cell;
  cell.structure = by_vector_count[std::min<std::size_t>(lattice.size(), 3)];
  for (std::size_t axis = 0; axis < 3; ++axis) {
    cell.primitive_vectors[axis] = axis < lattice.size() ? in_angstrom(lattice[axis]) : grid_spans[axis];
  }
  return cell;
}

XsfVolume volume_xsf(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume,
                     const CubeZAxis& z_axis, const std::vector<Point3>& lattice, const std::vector<CubeAtom>& atoms) {
  const long long n_planos = settings.n_planos.get(stage);
  XsfVolume xsf;
  xsf.comment = "nerovix-viewer " NEROVIX_VERSION ": project " + settings.path.get(stage) + ", " +
                settings.surf.get(stage) + ", " + std::to_string(n_planos) + " slices (" +
                std::to_string(volume.layer_count) + " layers); angstrom, x fastest";
  xsf.grid_name = settings.surf.get(stage);
  xsf.origin = {window.xmi, window.ymi, z_axis.origin * bohr_to_ang};
  xsf.counts = {volume.nptx, volume.npty, volume.layer_count};
  // The general grid reaches from the first point to the last.
  xsf.spans = {Point3{static_cast<double>(volume.nptx - 1) * window.x_inc, 0.0, 0.0},
               Point3{0.0, static_cast<double>(volume.npty - 1) * window.y_inc, 0.0},
               Point3{0.0, 0.0, static_cast<double>(volume.layer_count - 1) * z_axis.step * bohr_to_ang}};
  const XsfCell cell = xsf_cell(lattice, xsf.spans);
  xsf.structure = cell.structure;
  xsf.primitive_vectors = cell.primitive_vectors;
  for (const CubeAtom& atom : atoms) xsf.atoms.push_back({atom.atomic_number, in_angstrom(atom.bohr)});
  xsf.values = volume.tabela_inicial;
  return xsf;
}

void write_volume_xsf(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume,
                      const CriticalPoints& critical_points, const std::string& file) {
  const CubeZAxis z_axis =
      even_z_axis(read_slice_heights(settings.path.get(stage), settings.n_planos.get(stage)), stage);
  const std::string& output = critical_points.topology_output;
  const std::vector<Point3> lattice = read_direct_lattice(read_text_file(output), output);
  const std::vector<CubeAtom> atoms =
      cube_atoms(critical_points.tables, critical_points.str_type, output, stage);
  write_xsf_file(file, volume_xsf(settings, window, volume, z_axis, lattice, atoms));
}

}  // namespace nerovix
