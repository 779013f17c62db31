/*
 * Flattens the results of a basin analysis into one table: a row per basin, then one per atom,
 * then the vacuum and the total. The first loop writes the basin rows and, in the same pass, adds
 * each basin's content and volume to the atom that owns it, so the atom rows can only follow it.
 * Rows gather in parallel columns, which are moved into the table builder at the end.
 */
#include "topology/basin_table.h"

#include <cmath>
#include <limits>
#include <string>

#include "readers/plot_window.h"
#include "readers/table_builder.h"

namespace nerovix {

namespace {

constexpr double empty = std::numeric_limits<double>::quiet_NaN();

// The columns under construction; one call of add extends each of them by one cell, so index n is
// the same row throughout.
struct Rows {
  TextColumn kind, name, atom;
  NumberColumn x, y, z, rho, population, charge, volume, boundary;

  void add(std::string k, std::string n, std::string a, Point3 at, double r, double p, double c, double v, double b) {
    kind.push_back(std::move(k));
    name.push_back(std::move(n));
    atom.push_back(std::move(a));
    x.push_back(at.x);
    y.push_back(at.y);
    z.push_back(at.z);
    rho.push_back(r);
    population.push_back(p);
    charge.push_back(c);
    volume.push_back(v);
    boundary.push_back(b);
  }
};

}  // namespace

Table basin_table(const Volume& volume, const BasinResults& results) {
  Rows rows;
  const std::size_t atoms = volume.atoms.size();
  std::vector<double> atom_population(atoms, 0.0), atom_volume(atoms, 0.0);
  for (std::size_t b = 0; b < results.maxima.size(); ++b) {
    const BasinOwner& owner = results.owners[b];
    const std::string counted = owner.atom >= 0 ? atom_name(volume, static_cast<std::size_t>(owner.atom)) : "";
    // An infinite distance means the basin has no boundary point, and it becomes an empty cell.
    const double distance = std::isfinite(results.boundary[b]) ? results.boundary[b] : empty;
    rows.add("basin", basin_name(volume, owner), counted, results.maxima[b].position, results.maxima[b].rho,
             results.sums.content[b], empty, results.sums.volume[b], distance);
    // A basin with a negative owner keeps its own row and still counts in the total, but enters no
    // atom's sums.
    if (owner.atom >= 0) {
      atom_population[static_cast<std::size_t>(owner.atom)] += results.sums.content[b];
      atom_volume[static_cast<std::size_t>(owner.atom)] += results.sums.volume[b];
    }
  }
  // One unknown charge, or a grid without atoms, leaves the total's charge empty, since a partial
  // sum would mislead.
  bool every_charge = atoms > 0;
  double charges = 0;
  for (std::size_t a = 0; a < atoms; ++a) {
    const std::optional<double>& charge = results.atom_charges[a];
    every_charge = every_charge && charge.has_value();
    if (charge) charges += *charge;
    const std::string name = atom_name(volume, a);
    // Charge is the atom's known charge minus its population: 8 with a population of 9.1 gives
    // -1.1.
    rows.add("atom", name, name, volume.atoms[a].position, empty, atom_population[a],
             charge ? *charge - atom_population[a] : empty, atom_volume[a], empty);
  }
  rows.add("vacuum", "vacuum", "", {empty, empty, empty}, empty, results.sums.vacuum_content, empty,
           results.sums.vacuum_volume, empty);
  double whole_volume = results.sums.vacuum_volume;
  for (const double v : results.sums.volume) whole_volume += v;
  rows.add("total", "total", "", {empty, empty, empty}, empty, results.sums.total,
           every_charge ? charges - results.sums.total : empty, whole_volume, empty);

  std::vector<long long> labels;
  // Row labels count from 1 and need the row count before the columns are moved out below.
  for (std::size_t n = 0; n < rows.kind.size(); ++n) labels.push_back(static_cast<long long>(n + 1));
  NumberColumn cubic_angstrom;
  // Must run before rows.volume is moved; the length factor applies three times because these are
  // volumes.
  for (const double v : rows.volume) cubic_angstrom.push_back(v * bohr_to_ang * bohr_to_ang * bohr_to_ang);
  TableBuilder table(basins_table, TableSource::density_grid, std::move(labels));
  table.add(column::basin_kind, std::move(rows.kind));
  table.add(column::basin_name, std::move(rows.name));
  table.add(column::basin_atom, std::move(rows.atom));
  table.add(column::x_bohr, std::move(rows.x));
  table.add(column::y_bohr, std::move(rows.y));
  table.add(column::z_bohr, std::move(rows.z));
  table.add(column::basin_rho, std::move(rows.rho));
  table.add(column::population, std::move(rows.population));
  table.add(column::charge, std::move(rows.charge));
  table.add(column::volume_bohr3, std::move(rows.volume));
  table.add(column::volume_angstrom3, std::move(cubic_angstrom));
  table.add(column::boundary_bohr, std::move(rows.boundary));
  return std::move(table).table();
}

}  // namespace nerovix
