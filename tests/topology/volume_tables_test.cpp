/*
 * Checks how a volume's atoms and its critical points become the tables of a project. A small
 * water-like topology is put together by hand, without a grid search, so that each kind of bond
 * end occurs: an atom, a maximum off the atoms, and an end that is neither. One call turns it into
 * an atom table, bond point tables and a table of eigenvalues with a row for each point, which are
 * read back by column. Positions go in as bohr and are expected in ångström, and indices from 0
 * become labels from 1.
 */
#include "topology/volume_tables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "readers/plot_window.h"

using namespace nerovix;

namespace {

// Every point gets the same curvatures, so rows differ by kind, position and density. The
// ellipticity of 1 follows from them as λ₁/λ₂ − 1 = −1/−0.5 − 1; points other than bonds get NaN.
GridCriticalPoint point_of(CriticalPointKind kind, Point3 position, double rho) {
  GridCriticalPoint p;
  p.kind = kind;
  p.position = position;
  p.rho = rho;
  p.laplacian = -1.5;
  p.eigenvalues = {-1.0, -0.5, 2.0};
  p.ellipticity = kind == CriticalPointKind::bond ? 1.0 : std::nan("");
  return p;
}

}  // namespace

TEST(VolumeTables, AtomsAndCriticalPointsFillTheTablesOfAProject) {
  Volume volume;
  volume.atoms = {{8, {0.0, 0.2, 0.0}}, {1, {1.4, -0.9, 0.0}}, {1, {-1.4, -0.9, 0.0}}};
  GridTopology topology;
  for (long long n = 0; n < 3; ++n) {
    auto nucleus = point_of(CriticalPointKind::nucleus, volume.atoms[static_cast<std::size_t>(n)].position, 1.0);
    nucleus.atom = n;
    topology.points.push_back(nucleus);
  }
  auto first = point_of(CriticalPointKind::bond, {1.0, -0.6, 0.0}, 0.37);
  first.bonded_atoms = {0, 1};
  first.path_ends = {volume.atoms[0].position, volume.atoms[1].position};
  auto loose = point_of(CriticalPointKind::bond, {-1.0, -0.6, 0.0}, 0.36);
  // With −1 for the atom and no maximum set, this end has no name to give and should appear as
  // "?".
  loose.bonded_atoms = {0, -1};
  loose.path_ends = {volume.atoms[0].position, Point3{-5.0, -3.0, 0.0}};
  // Set before the point is pushed, since push_back stores a copy. Only this bond gets error
  // estimates, so the others show what a missing one looks like.
  first.errors.rho = 0.0002;
  first.errors.laplacian = 0.05;
  auto to_maximum = point_of(CriticalPointKind::bond, {0.0, 3.0, 0.0}, 0.02);
  to_maximum.bonded_atoms = {0, -1};
  // For each end, the maximum's number stands where the atom is −1: end 0 is atom 0, end 1 is
  // maximum 0, written NNA1.
  to_maximum.bonded_maxima = {-1, 0};
  auto between_maxima = point_of(CriticalPointKind::bond, {0.0, 5.0, 0.0}, 0.01);
  // Maximum 1 is not among the points, yet NNA2 is expected below: the name comes from the number
  // alone.
  between_maxima.bonded_maxima = {0, 1};
  topology.points.front().at_cusp = true;
  auto maximum = point_of(CriticalPointKind::nucleus, {0.0, 4.0, 0.0}, 0.03);
  maximum.non_nuclear_maximum = 0;
  // The order of these pushes fixes the eigenvalue rows: nuclei 0 to 2, the maximum 3, the bonds 4
  // to 7.
  topology.points.push_back(maximum);
  topology.points.push_back(first);
  topology.points.push_back(loose);
  topology.points.push_back(to_maximum);
  topology.points.push_back(between_maxima);

  const VolumeTables v = volume_tables(volume, topology);
  const CriticalPointTables& t = v.tables;
  EXPECT_EQ(t.primitive.column_names(),
            (std::vector<std::string>{"ELEMENT", "x_BOHR", "y_BOHR", "z_BOHR", "TRUE", "x_ANGSTROM", "y_ANGSTROM", "z_ANGSTROM"}));
  EXPECT_EQ(t.primitive.labels(), (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(t.primitive.numbers("TRUE"), (NumberColumn{1, 1, 1}));
  EXPECT_EQ(t.primitive.numbers("ELEMENT"), (NumberColumn{8, 1, 1}));
  EXPECT_EQ(t.primitive.numbers("x_ANGSTROM")[1], 1.4 * bohr_to_ang);
  EXPECT_EQ(t.true_atoms.column_names(), (std::vector<std::string>{"ELEMENT", "x_ANGSTROM", "y_ANGSTROM", "z_ANGSTROM"}));
  EXPECT_EQ(t.true_atoms.labels(), t.primitive.labels());

  // Bond points are numbered among themselves, so the first is 1 although it is the fifth point of
  // the topology.
  EXPECT_EQ(t.bcp.labels(), (std::vector<long long>{1, 2, 3, 4}));
  EXPECT_EQ(t.bcp.numbers("y_ANGSTROM")[0], -0.6 * bohr_to_ang);
  EXPECT_TRUE(t.rcp.empty());
  EXPECT_TRUE(t.ccp.empty());

  EXPECT_EQ(t.properties.column_names(),
            (std::vector<std::string>{"ELEM1", "ELEM2", "BCP_ELEM", "LAP", "RHO", "LAP_ERROR", "RHO_ERROR"}));
  EXPECT_EQ(t.properties.texts("ELEM1"), (TextColumn{"O-1", "O-1", "O-1", "NNA1"}));
  EXPECT_EQ(t.properties.texts("ELEM2"), (TextColumn{"H-2", "?", "NNA1", "NNA2"}));
  // The pair column drops the numbers and keeps the element or NNA; an unknown end keeps its "?".
  EXPECT_EQ(t.properties.texts("BCP_ELEM"), (TextColumn{"O-H", "O-?", "O-NNA", "NNA-NNA"}));
  EXPECT_EQ(t.properties.numbers("RHO"), (NumberColumn{0.37, 0.36, 0.02, 0.01}));
  EXPECT_EQ(t.properties.numbers("RHO_ERROR")[0], 0.0002);
  EXPECT_EQ(t.properties.numbers("LAP_ERROR")[0], 0.05);
  EXPECT_TRUE(std::isnan(t.properties.numbers("RHO_ERROR")[1]));  // no estimate: an empty cell
  ASSERT_EQ(t.list_i_elem.size(), 4u);
  EXPECT_EQ(t.list_j_elem[0].x, 1.4 * bohr_to_ang);
  // The path's end is kept even where no atom or maximum was found there.
  EXPECT_EQ(t.list_j_elem[1].x, -5.0 * bohr_to_ang);

  EXPECT_EQ(v.eigenvalues.row_count(), 8u);
  // The type follows the kind of point, so the maximum off the atoms shares (3,-3) with the nuclei
  // and only its name tells them apart.
  EXPECT_EQ(v.eigenvalues.texts("TYPE"),
            (TextColumn{"(3,-3)", "(3,-3)", "(3,-3)", "(3,-3)", "(3,-1)", "(3,-1)", "(3,-1)", "(3,-1)"}));
  // A maximum off the atoms is named as such, never as a nucleus.
  EXPECT_EQ(v.eigenvalues.texts("NAME"), (TextColumn{"O-1", "H-2", "H-3", "NNA1", "BCP1", "BCP2", "BCP3", "BCP4"}));
  EXPECT_EQ(v.eigenvalues.texts("NOTE")[0], "at a nucleus: no grid resolves the cusp");
  EXPECT_EQ(v.eigenvalues.texts("NOTE")[1], "");
  // Row 4 is the first bond, the one point with a density error set.
  EXPECT_EQ(v.eigenvalues.numbers("LAMBDA3")[4], 2.0);
  EXPECT_EQ(v.eigenvalues.numbers("RHO")[4], 0.37);
  EXPECT_EQ(v.eigenvalues.numbers("RHO_ERROR")[4], 0.0002);
  EXPECT_TRUE(std::isnan(v.eigenvalues.numbers("ELLIPTICITY")[0]));
  EXPECT_EQ(v.eigenvalues.numbers("ELLIPTICITY")[4], 1.0);
  EXPECT_EQ(v.eigenvalues.column_names(),
            (std::vector<std::string>{"TYPE", "NAME", "x_ANGSTROM", "y_ANGSTROM", "z_ANGSTROM", "LAMBDA1", "LAMBDA2",
                                      "LAMBDA3", "ELLIPTICITY", "RHO", "LAP", "POSITION_ERROR_ANGSTROM", "LAMBDA1_ERROR",
                                      "LAMBDA2_ERROR", "LAMBDA3_ERROR", "ELLIPTICITY_ERROR", "RHO_ERROR", "LAP_ERROR",
                                      "NOTE"}));
}

TEST(VolumeTables, NoCriticalPointsGiveEmptyTablesWithoutColumns) {
  Volume volume;
  volume.atoms = {{6, {0, 0, 0}}};
  // An empty topology still leaves the atoms to be listed, so the atom table has its one row.
  const VolumeTables v = volume_tables(volume, {});
  EXPECT_EQ(v.tables.primitive.row_count(), 1u);
  EXPECT_TRUE(v.tables.bcp.empty());
  EXPECT_EQ(v.tables.properties.row_count(), 0u);
  // Without rows the property table keeps its seven column names, so code that looks up a column
  // still finds it.
  EXPECT_EQ(v.tables.properties.column_names().size(), 7u);
  EXPECT_TRUE(v.eigenvalues.empty());
  EXPECT_TRUE(v.tables.list_i_elem.empty());
}
