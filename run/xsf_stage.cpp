/*
 * Gathers the closed grid, the cell and the atoms of a view source into one XsfVolume, all lengths
 * in Å, and hands it to the format writer. xsf_cell() derives the same kind of cell from a bare
 * list of lattice vectors.
 */
#include "run/xsf_stage.h"

#include "base/length_units.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "XSF file";

}  // namespace

XsfCell xsf_cell(const std::vector<Point3>& lattice, const std::array<Point3, 3>& grid_spans) {
  static constexpr XsfStructure by_vector_count[] = {XsfStructure::molecule, XsfStructure::polymer,
                                                      XsfStructure::slab, XsfStructure::crystal};
  XsfCell cell;
  // The number of vectors picks the structure, and more than three count as three. Two vectors
  // make a slab whose third primitive vector is grid_spans[2], taken as it is because the spans
  // are in Å already.
  cell.structure = by_vector_count[std::min<std::size_t>(lattice.size(), 3)];
  for (std::size_t axis = 0; axis < 3; ++axis) {
    cell.primitive_vectors[axis] = axis < lattice.size() ? in_angstrom(lattice[axis]) : grid_spans[axis];
  }
  return cell;
}

namespace {

XsfStructure xsf_structure_of(StructureKind kind) {
  switch (kind) {
    case StructureKind::polymer: return XsfStructure::polymer;
    case StructureKind::slab: return XsfStructure::slab;
    case StructureKind::crystal: return XsfStructure::crystal;
    case StructureKind::molecule: break;
  }
  return XsfStructure::molecule;
}

}  // namespace

void write_view_xsf(const ViewSource& source, const std::string& file) {
  source.check_even_layers(stage);
  const VolumeGrid& grid = source.closed_grid->grid();
  const AngstromFrame& frame = source.angstrom;
  XsfVolume xsf;
  xsf.comment = source.notes.xsf_comment;
  xsf.grid_name = source.notes.field;
  xsf.structure = xsf_structure_of(source.volume.structure);
  xsf.origin = frame.origin;
  xsf.counts = {grid.nptx, grid.npty, grid.layer_count};
  for (std::size_t a = 0; a < 3; ++a) {
    xsf.spans[a] = frame.spans[a];
    // Without primitive vectors of its own, the cell is the box the grid spans.
    xsf.primitive_vectors[a] = frame.primitive_vectors ? (*frame.primitive_vectors)[a] : xsf.spans[a];
  }
  for (const VolumeAtom& atom : source.volume.atoms) {
    xsf.atoms.push_back({atom.atomic_number, in_angstrom(atom.position)});
  }
  xsf.values = grid.values;
  write_xsf_file(file, xsf);
}

}  // namespace nerovix
