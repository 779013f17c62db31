#include "topology/volume_tables.h"

#include <cmath>
#include <numeric>
#include <string>

#include "base/length_units.h"
#include "readers/bond_properties.h"
#include "readers/plot_window.h"
#include "readers/table_builder.h"
#include "topology/point_names.h"

namespace nerovix {

namespace {

std::vector<long long> labels_to(std::size_t count) {
  std::vector<long long> labels(count);
  std::iota(labels.begin(), labels.end(), 1LL);
  return labels;
}

// The positions of the points of one kind (of the maxima, those off the
// atoms); an empty table without columns when there are none.
Table positions_of(const TableSchema& schema, const GridTopology& topology, CriticalPointKind kind,
                   bool off_the_atoms = false) {
  NumberColumn x, y, z;
  for (const auto& p : topology.points) {
    if (p.kind != kind || (off_the_atoms && p.atom >= 0)) continue;
    const Point3 a = in_angstrom(p.position);
    x.push_back(a.x);
    y.push_back(a.y);
    z.push_back(a.z);
  }
  if (x.empty()) return {};
  TableBuilder table(schema, TableSource::density_grid, labels_to(x.size()));
  table.add(column::x_angstrom, std::move(x));
  table.add(column::y_angstrom, std::move(y));
  table.add(column::z_angstrom, std::move(z));
  return std::move(table).table();
}

// "O-1" for a nucleus, "NNA1" for a non-nuclear maximum, "BCP1", "RCP1",
// "CCP1" for the others, numbered by kind as the scene's markers are.
std::vector<std::string> point_names(const Volume& volume, const GridTopology& topology) {
  std::vector<std::string> names;
  long long counts[3] = {0, 0, 0};
  for (const auto& p : topology.points) {
    switch (p.kind) {
      case CriticalPointKind::nucleus:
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

  NumberColumn element, xb, yb, zb, is_true, xa, ya, za;
  for (const auto& atom : volume.atoms) {
    element.push_back(static_cast<double>(atom.atomic_number));
    xb.push_back(atom.position.x);
    yb.push_back(atom.position.y);
    zb.push_back(atom.position.z);
    is_true.push_back(1.0);
    const Point3 a = in_angstrom(atom.position);
    xa.push_back(a.x);
    ya.push_back(a.y);
    za.push_back(a.z);
  }
  TableBuilder true_atoms(true_atoms_table, TableSource::density_grid, labels_to(volume.atoms.size()));
  true_atoms.add(column::element, element);
  true_atoms.add(column::x_angstrom, xa);
  true_atoms.add(column::y_angstrom, ya);
  true_atoms.add(column::z_angstrom, za);
  t.true_atoms = std::move(true_atoms).table();
  TableBuilder primitive(primitive_table, TableSource::density_grid, labels_to(volume.atoms.size()));
  primitive.add(column::element, std::move(element));
  primitive.add(column::x_bohr, std::move(xb));
  primitive.add(column::y_bohr, std::move(yb));
  primitive.add(column::z_bohr, std::move(zb));
  primitive.add(column::is_true, std::move(is_true));
  primitive.add(column::x_angstrom, std::move(xa));
  primitive.add(column::y_angstrom, std::move(ya));
  primitive.add(column::z_angstrom, std::move(za));
  t.primitive = std::move(primitive).table();

  t.bcp = positions_of(bcp_table, topology, CriticalPointKind::bond);
  t.rcp = positions_of(rcp_table, topology, CriticalPointKind::ring);
  t.ccp = positions_of(ccp_table, topology, CriticalPointKind::cage);
  t.nna = positions_of(nna_table, topology, CriticalPointKind::nucleus, true);

  TextColumn elem1, elem2, joined;
  NumberColumn lap, rho, lap_error, rho_error;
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
  for (const auto& p : topology.points) {
    type.emplace_back(signature_of(p.kind));
    notes.emplace_back(p.at_cusp ? cusp_note : "");
    rho_all.push_back(p.rho);
    lap_all.push_back(p.laplacian);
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
  if (!type.empty()) {
    TableBuilder e(eigenvalues_table, TableSource::density_grid, labels_to(type.size()));
    e.add(column::type, std::move(type));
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
