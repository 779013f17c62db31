/*
 * Builds the overlay of cell edges and bond halves, either of which keeps its default unless the
 * figure style asks for it. Both functions share drawn_atoms(), so the bonds start from the atom
 * markers the scene makes for the same window. The cell differs by source: its vectors are brought
 * to Å, and a mapping handed to cell_edges() takes the points on to grid units or back to bohr.
 */
#include "run/structure_stage.h"

#include "base/length_units.h"
#include "base/text_lines.h"
#include "figures/scene/grid_mapping.h"
#include "figures/scene/scene_overlays.h"
#include "readers/direct_lattice.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "structure of the scene";

std::vector<BondAtom> drawn_atoms(const CriticalPointTables& tables, const PlotWindow& window) {
  std::vector<BondAtom> atoms;
  for (const SceneMarker& m : scene_markers(tables, MarkerKind::atoms, window)) {
    atoms.push_back({static_cast<long long>(m.element), m.angstrom, m.grid});
  }
  return atoms;
}

}  // namespace

StructureOverlay project_structure(const RunSettings& settings, const PlotWindow& window,
                                   const CriticalPoints& critical_points) {
  StructureOverlay structure;
  const FigureStyle& style = settings.figure_style;
  if (style.cell) {
    const std::string& output = critical_points.topology_output;
    const std::vector<Point3> lattice = read_direct_lattice(read_text_file(output), output);
    // Any other number of vectors leaves the edges empty without a failure, and the bonds are
    // still made.
    if (lattice.size() == 3) {
      const GridMapping mapping(window, settings.n_planos.get(stage));
      structure.cell_edges = cell_edges({0, 0, 0}, {in_angstrom(lattice[0]), in_angstrom(lattice[1]), in_angstrom(lattice[2])},
                                        [&](const Point3& p) { return mapping.map(p); });
    }
  }
  if (style.bonds) structure.bond_halves = bond_halves(drawn_atoms(critical_points.tables, window));
  return structure;
}

StructureOverlay volume_file_structure(const RunSettings& settings, const Volume& volume,
                                       const CriticalPointTables& tables, const PlotWindow& window) {
  StructureOverlay structure;
  const FigureStyle& style = settings.figure_style;
  // The kind is tested as well as the lattice, so a slab or polymer that has one still gets no
  // cell.
  if (style.cell && volume.structure == StructureKind::crystal && volume.lattice) {
    const auto& l = *volume.lattice;
    structure.cell_edges = cell_edges(in_angstrom(volume.origin), {in_angstrom(l[0]), in_angstrom(l[1]), in_angstrom(l[2])},
                                      [](const Point3& a) { return from_angstrom(a); });
  }
  if (style.bonds) structure.bond_halves = bond_halves(drawn_atoms(tables, window));
  return structure;
}

}  // namespace nerovix
