#pragma once
// The columns of the critical point stage's tables, which reach the report
// workbook as they are: each column's name, unit and meaning once, and each
// table's columns in their order. A project's topology output and a volume
// file's grid search both build their tables from here (table_builder.h), so
// the two reports cannot drift apart; the names are fixed, since users' own
// scripts read the sheets by them.

#include <span>
#include <string>
#include <string_view>

namespace nerovix {

struct ReportColumn {
  std::string_view name;
  std::string_view unit;  // empty for texts, counts and ratios
  std::string_view meaning;
};

namespace column {

inline constexpr ReportColumn element{"ELEMENT", "", "atomic number"};
inline constexpr ReportColumn x_bohr{"x_BOHR", "bohr", "position along x"};
inline constexpr ReportColumn y_bohr{"y_BOHR", "bohr", "position along y"};
inline constexpr ReportColumn z_bohr{"z_BOHR", "bohr", "position along z"};
inline constexpr ReportColumn is_true{"TRUE", "", "1 for an atom of the unit cell, else 0"};
inline constexpr ReportColumn x_angstrom{"x_ANGSTROM", "Å", "position along x"};
inline constexpr ReportColumn y_angstrom{"y_ANGSTROM", "Å", "position along y"};
inline constexpr ReportColumn z_angstrom{"z_ANGSTROM", "Å", "position along z"};

inline constexpr ReportColumn elem1{"ELEM1", "",
                                    "first end of the bond path: an atom as symbol-number (\"O-1\"), a "
                                    "non-nuclear maximum (\"NNA1\"), or \"?\" for a path that reached neither"};
inline constexpr ReportColumn elem2{"ELEM2", "", "second end of the bond path, as ELEM1"};
inline constexpr ReportColumn bcp_elem{"BCP_ELEM", "", "the elements the bond joins, without numbers (\"O-H\")"};
inline constexpr ReportColumn lap{"LAP", "a.u.", "Laplacian of the density"};
inline constexpr ReportColumn adim_ratio{"ADIM_RATIO", "", "|V| / G, potential over kinetic energy density"};
inline constexpr ReportColumn bond_degree{"BOND_DEGREE", "a.u.", "H / rho, (V + G) over the density"};
inline constexpr ReportColumn rho{"RHO", "a.u.", "electron density"};
inline constexpr ReportColumn lap_error{"LAP_ERROR", "a.u.", "grid error estimate of LAP"};
inline constexpr ReportColumn rho_error{"RHO_ERROR", "a.u.", "grid error estimate of RHO"};

inline constexpr ReportColumn type{"TYPE", "", "signature of the critical point (\"(3,-1)\")"};
inline constexpr ReportColumn name{"NAME", "", "\"O-1\" for a nucleus, \"NNA1\", \"BCP1\", \"RCP1\", \"CCP1\""};
inline constexpr ReportColumn lambda1{"LAMBDA1", "a.u.", "lowest eigenvalue of the density's Hessian"};
inline constexpr ReportColumn lambda2{"LAMBDA2", "a.u.", "middle eigenvalue of the density's Hessian"};
inline constexpr ReportColumn lambda3{"LAMBDA3", "a.u.", "highest eigenvalue of the density's Hessian"};
inline constexpr ReportColumn ellipticity{"ELLIPTICITY", "", "LAMBDA1 / LAMBDA2 - 1; empty for maxima and cages"};
inline constexpr ReportColumn position_error{"POSITION_ERROR_ANGSTROM", "Å", "grid error estimate of the position"};
inline constexpr ReportColumn lambda1_error{"LAMBDA1_ERROR", "a.u.", "grid error estimate of LAMBDA1"};
inline constexpr ReportColumn lambda2_error{"LAMBDA2_ERROR", "a.u.", "grid error estimate of LAMBDA2"};
inline constexpr ReportColumn lambda3_error{"LAMBDA3_ERROR", "a.u.", "grid error estimate of LAMBDA3"};
inline constexpr ReportColumn ellipticity_error{"ELLIPTICITY_ERROR", "", "grid error estimate of ELLIPTICITY"};
inline constexpr ReportColumn note{"NOTE", "", "why the properties are empty (a nucleus's cusp)"};

inline constexpr ReportColumn basin_kind{"kind", "", "\"basin\", \"atom\", \"vacuum\" or \"total\""};
inline constexpr ReportColumn basin_name{"name", "",
                                         "the basin's maximum (\"O1\", \"NNA1\"), the atom, \"vacuum\" or \"total\""};
inline constexpr ReportColumn basin_atom{"atom", "", "the atom the basin is counted for"};
inline constexpr ReportColumn basin_rho{"rho", "a.u.", "density at the basin's maximum"};
inline constexpr ReportColumn population{"population", "e", "electrons in the basin"};
inline constexpr ReportColumn charge{"charge", "e",
                                     "an atom's nuclear or valence charge less its population, where the charge is "
                                     "known; for the total, the atoms' charges less every electron of the grid"};
inline constexpr ReportColumn volume_bohr3{"volume_BOHR3", "bohr³", "volume of the basin, atom, vacuum or grid"};
inline constexpr ReportColumn volume_angstrom3{"volume_ANGSTROM3", "Å³", "volume_BOHR3 in Å³"};
inline constexpr ReportColumn boundary_bohr{"boundary_BOHR", "bohr",
                                            "from a basin's maximum to the nearest grid point where its share "
                                            "falls through a half"};

}  // namespace column

// A column of a table, and where it can come from: a project's topology
// output knows the kinetic energy densities, a density grid gives the grid's
// error estimates instead.
struct SchemaColumn {
  const ReportColumn* column;
  bool from_topology_output = true;
  bool from_density_grid = true;
};

struct TableSchema {
  std::string_view sheet;  // the table's name, and its sheet's in the report
  std::span<const SchemaColumn> columns;
  // The scene adds the point's position in grid units as prefix + "x", "y",
  // "z" ("pt_bcp_x"); empty for tables the scene does not place.
  std::string_view grid_prefix = "";

  std::string grid_column(char axis) const { return std::string(grid_prefix) + axis; }
};

namespace schema {

inline constexpr SchemaColumn primitive_columns[] = {
    {&column::element},    {&column::x_bohr},     {&column::y_bohr},     {&column::z_bohr},
    {&column::is_true},    {&column::x_angstrom}, {&column::y_angstrom}, {&column::z_angstrom}};
inline constexpr SchemaColumn true_atom_columns[] = {
    {&column::element}, {&column::x_angstrom}, {&column::y_angstrom}, {&column::z_angstrom}};
inline constexpr SchemaColumn point_columns[] = {{&column::x_angstrom}, {&column::y_angstrom}, {&column::z_angstrom}};
inline constexpr SchemaColumn property_columns[] = {
    {&column::elem1},
    {&column::elem2},
    {&column::bcp_elem},
    {&column::lap},
    {.column = &column::adim_ratio, .from_density_grid = false},
    {.column = &column::bond_degree, .from_density_grid = false},
    {&column::rho},
    {.column = &column::lap_error, .from_topology_output = false},
    {.column = &column::rho_error, .from_topology_output = false}};
inline constexpr SchemaColumn eigenvalue_columns[] = {
    {&column::type},          {&column::name},           {&column::x_angstrom},    {&column::y_angstrom},
    {&column::z_angstrom},    {&column::lambda1},        {&column::lambda2},       {&column::lambda3},
    {&column::ellipticity},   {&column::rho},            {&column::lap},           {&column::position_error},
    {&column::lambda1_error}, {&column::lambda2_error},  {&column::lambda3_error}, {&column::ellipticity_error},
    {&column::rho_error},     {&column::lap_error},      {&column::note}};
inline constexpr SchemaColumn basin_columns[] = {
    {&column::basin_kind},   {&column::basin_name},   {&column::basin_atom},       {&column::x_bohr},
    {&column::y_bohr},       {&column::z_bohr},       {&column::basin_rho},        {&column::population},
    {&column::charge},       {&column::volume_bohr3}, {&column::volume_angstrom3}, {&column::boundary_bohr}};

}  // namespace schema

// Every atom of the primitive cell (of a volume file: every atom, all true).
inline constexpr TableSchema primitive_table{"primitive", schema::primitive_columns};
// The atoms in the unit cell.
inline constexpr TableSchema true_atoms_table{"true_atoms", schema::true_atom_columns, "pt_atom_"};
inline constexpr TableSchema bcp_table{"bcp", schema::point_columns, "pt_bcp_"};
inline constexpr TableSchema rcp_table{"rcp", schema::point_columns, "pt_ring_"};
inline constexpr TableSchema ccp_table{"ccp", schema::point_columns, "pt_cage_"};
// The non-nuclear maxima of a volume file's density.
inline constexpr TableSchema nna_table{"nna", schema::point_columns, "pt_nna_"};
// One row per bond critical point.
inline constexpr TableSchema properties_table{"properties", schema::property_columns};
// Every critical point of a volume file's search, in the search's order.
inline constexpr TableSchema eigenvalues_table{"eigenvalues", schema::eigenvalue_columns};
// One row per basin, per atom, then the vacuum and the total.
inline constexpr TableSchema basins_table{"basins", schema::basin_columns};

}  // namespace nerovix
