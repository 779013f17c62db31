#include "topology/volume_tables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "readers/plot_window.h"

using namespace nerovix;

namespace {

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
  loose.bonded_atoms = {0, -1};
  loose.path_ends = {volume.atoms[0].position, Point3{-5.0, -3.0, 0.0}};
  topology.points.push_back(first);
  topology.points.push_back(loose);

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

  EXPECT_EQ(t.bcp.labels(), (std::vector<long long>{1, 2}));
  EXPECT_EQ(t.bcp.numbers("y_ANGSTROM")[0], -0.6 * bohr_to_ang);
  EXPECT_TRUE(t.rcp.empty());
  EXPECT_TRUE(t.ccp.empty());

  EXPECT_EQ(t.properties.column_names(), (std::vector<std::string>{"ELEM1", "ELEM2", "BCP_ELEM", "LAP", "RHO"}));
  EXPECT_EQ(t.properties.texts("ELEM1"), (TextColumn{"O-1", "O-1"}));
  EXPECT_EQ(t.properties.texts("ELEM2"), (TextColumn{"H-2", "?"}));
  EXPECT_EQ(t.properties.texts("BCP_ELEM"), (TextColumn{"O-H", "O-?"}));
  EXPECT_EQ(t.properties.numbers("RHO"), (NumberColumn{0.37, 0.36}));
  ASSERT_EQ(t.list_i_elem.size(), 2u);
  EXPECT_EQ(t.list_j_elem[0].x, 1.4 * bohr_to_ang);
  EXPECT_EQ(t.list_j_elem[1].x, -5.0 * bohr_to_ang);

  EXPECT_EQ(v.eigenvalues.row_count(), 5u);
  EXPECT_EQ(v.eigenvalues.texts("TYPE"), (TextColumn{"(3,-3)", "(3,-3)", "(3,-3)", "(3,-1)", "(3,-1)"}));
  EXPECT_EQ(v.eigenvalues.numbers("LAMBDA3")[3], 2.0);
  EXPECT_TRUE(std::isnan(v.eigenvalues.numbers("ELLIPTICITY")[0]));
  EXPECT_EQ(v.eigenvalues.numbers("ELLIPTICITY")[3], 1.0);
}

TEST(VolumeTables, NoCriticalPointsGiveEmptyTablesWithoutColumns) {
  Volume volume;
  volume.atoms = {{6, {0, 0, 0}}};
  const VolumeTables v = volume_tables(volume, {});
  EXPECT_EQ(v.tables.primitive.row_count(), 1u);
  EXPECT_TRUE(v.tables.bcp.empty());
  EXPECT_EQ(v.tables.properties.row_count(), 0u);
  EXPECT_EQ(v.tables.properties.column_names().size(), 5u);
  EXPECT_TRUE(v.eigenvalues.empty());
  EXPECT_TRUE(v.tables.list_i_elem.empty());
}
