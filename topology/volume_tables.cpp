/*
 * Turns the atoms of a volume and the critical points found on its grid into tables. The atoms go
 * through atom_tables_of, while the points are walked several times: once for each kind of
 * position table, once for the bond properties and once for the table of all points. Nothing but
 * order ties these passes together, so each must visit topology.points from front to back for the
 * labels, names and rows to agree. Columns are gathered as plain vectors first and then moved into
 * a TableBuilder.
 */
#include "topology/volume_tables.h"

#include <cmath>
#include <numeric>
#include <string>

#include "base/length_units.h"
#include "readers/atom_table.h"
#include "readers/bond_properties.h"
#include "readers/critical_point_list.h"
#include "readers/plot_window.h"
#include "readers/table_builder.h"
#include "topology/point_names.h"

namespace nerovix {

namespace {

// Counts up from 1, so 3 gives 1, 2, 3 and 0 gives no labels.
std::vector<long long> labels_to(std::size_t count) {
  std::vector<long long> labels(count);
  std::iota(labels.begin(), labels.end(), 1LL);
  return labels;
}

// The positions of the points of one kind (of the maxima, those off the
// atoms); an empty table without columns when there are none.
Table positions_of(const TableSchema& schema, const GridTopology& topology, CriticalPointKind kind,
                   bool off_the_atoms = false) {
  // Points keep their order in the topology, so the second bond point found is the second row here
  // and "BCP2" in point_names.
  std::vector<Point3> angstrom;
  for (const auto& p : topology.points) {
    // An atom index of 0 or more ties a maximum to an atom; a negative one marks it as
    // non-nuclear. The index is looked at only when off_the_atoms is set.
    if (p.kind == kind && !(off_the_atoms && p.atom >= 0)) angstrom.push_back(in_angstrom(p.position));
  }
  return point_table(schema, TableSource::density_grid, angstrom);
}

// "O-1" for a nucleus, "NNA1" for a non-nuclear maximum, "BCP1", "RCP1",
// "CCP1" for the others, numbered by kind as the scene's markers are.
std::vector<std::string> point_names(const Volume& volume, const GridTopology& topology) {
  std::vector<std::string> names;
  // Bond, ring and cage points count separately, and each counter rises before use: bond, ring,
  // bond gives "BCP1", "RCP1", "BCP2".
  long long counts[3] = {0, 0, 0};
  for (const auto& p : topology.points) {
    switch (p.kind) {
      case CriticalPointKind::nucleus:
        // A non-nuclear maximum carries its own number, so no counter is needed here.
        names.push_back(p.atom >= 0 ? atom_name(volume, p.atom) : non_nuclear_maximum_name(p.non_nuclear_maximum));
        break;
      case CriticalPointKind::bond: names.push_back("BCP" + std::to_string(++counts[0])); break;
      case CriticalPointKind::ring: names.push_back("RCP" + std::to_string(++counts[1])); break;
      case CriticalPointKind::cage: names.push_back("CCP" + std::to_string(++counts[2])); break;
    }
  }
  return names;
}

constexpr const char* cusp_note = "at a nucleus: no grid resolves the cusp";

}  // namespace

VolumeTables volume_tables(const Volume& volume, const GridTopology& topology) {
  VolumeTables result;
  CriticalPointTables& t = result.tables;

  std::vector<AtomRow> atoms;
  for (const auto& atom : volume.atoms) atoms.push_back({static_cast<double>(atom.atomic_number), atom.position, true});
  AtomTables atom_tables = atom_tables_of(atoms, TableSource::density_grid);
  t.primitive = std::move(atom_tables.primitive);
  t.true_atoms = std::move(atom_tables.true_atoms);

  t.bcp = positions_of(bcp_table, topology, CriticalPointKind::bond);
  t.rcp = positions_of(rcp_table, topology, CriticalPointKind::ring);
  t.ccp = positions_of(ccp_table, topology, CriticalPointKind::cage);
  // Non-nuclear maxima share the kind of the nuclei, hence the extra filter.
  t.nna = positions_of(nna_table, topology, CriticalPointKind::nucleus, true);

  TextColumn elem1, elem2, joined;
  NumberColumn lap, rho, lap_error, rho_error;
  // Bond points come in the same order as in positions_of, so row k here, row k of the bcp table
  // and entry k of both end lists belong to one point.
  for (const auto& p : topology.points) {
    if (p.kind != CriticalPointKind::bond) continue;
    elem1.push_back(path_end_name(volume, p, 0));
    elem2.push_back(path_end_name(volume, p, 1));
    joined.push_back(bond_ends_kind(volume, p));
    lap.push_back(p.laplacian);
    rho.push_back(p.rho);
    lap_error.push_back(p.errors.laplacian);
    rho_error.push_back(p.errors.rho);
    t.list_i_elem.push_back(in_angstrom(p.path_ends[0]));
    t.list_j_elem.push_back(in_angstrom(p.path_ends[1]));
  }
  // The row count is taken from elem1 before the next line moves that column away.
  TableBuilder properties(properties_table, TableSource::density_grid, labels_to(elem1.size()));
  properties.add(column::elem1, std::move(elem1));
  properties.add(column::elem2, std::move(elem2));
  properties.add(column::bcp_elem, std::move(joined));
  properties.add(column::lap, std::move(lap));
  properties.add(column::rho, std::move(rho));
  properties.add(column::lap_error, std::move(lap_error));
  properties.add(column::rho_error, std::move(rho_error));
  t.properties = std::move(properties).table();

  TextColumn type, names, notes;
  NumberColumn x, y, z, l1, l2, l3, ellipticity, rho_all, lap_all;
  NumberColumn position_error, rho_all_error, lap_all_error, l1_error, l2_error, l3_error, ellipticity_error;
  // Every point adds one entry to each column, whatever its kind, which keeps the columns equally
  // long.
  for (const auto& p : topology.points) {
    type.emplace_back(signature_of(p.kind));
    notes.emplace_back(p.at_cusp ? cusp_note : "");
    rho_all.push_back(p.rho);
    lap_all.push_back(p.laplacian);
    // The position error is a length and is scaled to Å like the coordinates; the other errors are
    // passed on unscaled, as their values are.
    position_error.push_back(p.errors.position * bohr_to_ang);
    rho_all_error.push_back(p.errors.rho);
    lap_all_error.push_back(p.errors.laplacian);
    l1_error.push_back(p.errors.eigenvalues[0]);
    l2_error.push_back(p.errors.eigenvalues[1]);
    l3_error.push_back(p.errors.eigenvalues[2]);
    ellipticity_error.push_back(p.errors.ellipticity);
    const Point3 a = in_angstrom(p.position);
    x.push_back(a.x);
    y.push_back(a.y);
    z.push_back(a.z);
    l1.push_back(p.eigenvalues[0]);
    l2.push_back(p.eigenvalues[1]);
    l3.push_back(p.eigenvalues[2]);
    ellipticity.push_back(p.ellipticity);
  }
  // Without any points, result.eigenvalues stays a default Table, unlike the properties table,
  // which is built even with no rows.
  if (!type.empty()) {
    TableBuilder e(eigenvalues_table, TableSource::density_grid, labels_to(type.size()));
    e.add(column::type, std::move(type));
    // The names come from a second walk over the same points, so point_names must return exactly
    // one name per point, in order.
    e.add(column::name, point_names(volume, topology));
    e.add(column::x_angstrom, std::move(x));
    e.add(column::y_angstrom, std::move(y));
    e.add(column::z_angstrom, std::move(z));
    e.add(column::lambda1, std::move(l1));
    e.add(column::lambda2, std::move(l2));
    e.add(column::lambda3, std::move(l3));
    e.add(column::ellipticity, std::move(ellipticity));
    e.add(column::rho, std::move(rho_all));
    e.add(column::lap, std::move(lap_all));
    e.add(column::position_error, std::move(position_error));
    e.add(column::lambda1_error, std::move(l1_error));
    e.add(column::lambda2_error, std::move(l2_error));
    e.add(column::lambda3_error, std::move(l3_error));
    e.add(column::ellipticity_error, std::move(ellipticity_error));
    e.add(column::rho_error, std::move(rho_all_error));
    e.add(column::lap_error, std::move(lap_all_error));
    e.add(column::note, std::move(notes));
    result.eigenvalues = std::move(e).table();
  }
  return result;
}

}  // namespace nerovix
