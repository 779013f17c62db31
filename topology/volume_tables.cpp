#include "topology/volume_tables.h"

#include <cmath>
#include <numeric>
#include <string>

#include "base/length_units.h"
#include "readers/bond_properties.h"
#include "readers/plot_window.h"
#include "topology/point_names.h"

namespace nerovix {

namespace {

std::vector<long long> labels_to(std::size_t count) {
  std::vector<long long> labels(count);
  std::iota(labels.begin(), labels.end(), 1LL);
  return labels;
}

// x_ANGSTROM, y_ANGSTROM, z_ANGSTROM of the points of one kind (of the
// maxima, those off the atoms); an empty table without columns when there
// are none.
Table positions_of(const GridTopology& topology, CriticalPointKind kind, bool off_the_atoms = false) {
  NumberColumn x, y, z;
  for (const auto& p : topology.points) {
    if (p.kind != kind || (off_the_atoms && p.atom >= 0)) continue;
    const Point3 a = in_angstrom(p.position);
    x.push_back(a.x);
    y.push_back(a.y);
    z.push_back(a.z);
  }
  if (x.empty()) return {};
  Table table(labels_to(x.size()));
  table.add_column("x_ANGSTROM", std::move(x));
  table.add_column("y_ANGSTROM", std::move(y));
  table.add_column("z_ANGSTROM", std::move(z));
  return table;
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
  t.primitive = Table(labels_to(volume.atoms.size()));
  t.true_atoms = Table(labels_to(volume.atoms.size()));
  t.true_atoms.add_column("ELEMENT", element);
  t.true_atoms.add_column("x_ANGSTROM", xa);
  t.true_atoms.add_column("y_ANGSTROM", ya);
  t.true_atoms.add_column("z_ANGSTROM", za);
  t.primitive.add_column("ELEMENT", std::move(element));
  t.primitive.add_column("x_BOHR", std::move(xb));
  t.primitive.add_column("y_BOHR", std::move(yb));
  t.primitive.add_column("z_BOHR", std::move(zb));
  t.primitive.add_column("TRUE", std::move(is_true));
  t.primitive.add_column("x_ANGSTROM", std::move(xa));
  t.primitive.add_column("y_ANGSTROM", std::move(ya));
  t.primitive.add_column("z_ANGSTROM", std::move(za));

  t.bcp = positions_of(topology, CriticalPointKind::bond);
  t.rcp = positions_of(topology, CriticalPointKind::ring);
  t.ccp = positions_of(topology, CriticalPointKind::cage);
  t.nna = positions_of(topology, CriticalPointKind::nucleus, true);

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
  t.properties = Table(labels_to(elem1.size()));
  t.properties.add_column("ELEM1", std::move(elem1));
  t.properties.add_column("ELEM2", std::move(elem2));
  t.properties.add_column("BCP_ELEM", std::move(joined));
  t.properties.add_column("LAP", std::move(lap));
  t.properties.add_column("RHO", std::move(rho));
  t.properties.add_column("LAP_ERROR", std::move(lap_error));
  t.properties.add_column("RHO_ERROR", std::move(rho_error));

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
    Table& e = result.eigenvalues;
    e = Table(labels_to(type.size()));
    e.add_column("TYPE", std::move(type));
    e.add_column("NAME", point_names(volume, topology));
    e.add_column("x_ANGSTROM", std::move(x));
    e.add_column("y_ANGSTROM", std::move(y));
    e.add_column("z_ANGSTROM", std::move(z));
    e.add_column("LAMBDA1", std::move(l1));
    e.add_column("LAMBDA2", std::move(l2));
    e.add_column("LAMBDA3", std::move(l3));
    e.add_column("ELLIPTICITY", std::move(ellipticity));
    e.add_column("RHO", std::move(rho_all));
    e.add_column("LAP", std::move(lap_all));
    e.add_column("POSITION_ERROR_ANGSTROM", std::move(position_error));
    e.add_column("LAMBDA1_ERROR", std::move(l1_error));
    e.add_column("LAMBDA2_ERROR", std::move(l2_error));
    e.add_column("LAMBDA3_ERROR", std::move(l3_error));
    e.add_column("ELLIPTICITY_ERROR", std::move(ellipticity_error));
    e.add_column("RHO_ERROR", std::move(rho_all_error));
    e.add_column("LAP_ERROR", std::move(lap_all_error));
    e.add_column("NOTE", std::move(notes));
  }
  return result;
}

}  // namespace nerovix
