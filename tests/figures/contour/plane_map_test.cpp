#include "figures/contour/plane_map.h"

#include <gtest/gtest.h>

#include "base/failure.h"

namespace nerovix {
namespace {

// Value i + 10 j + 100 k at grid point (i, j, k) of a 4 × 3 × 5 grid.
std::vector<double> indexed_values() {
  std::vector<double> values;
  for (int k = 0; k < 5; ++k) {
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 4; ++i) values.push_back(i + 10 * j + 100 * k);
    }
  }
  return values;
}

GridGeometry grid_of(const std::vector<double>& values, bool periodic = false) {
  return {{1, 2, 3}, {Point3{0.5, 0, 0}, Point3{0, 0.25, 0}, Point3{0, 0, 0.2}}, {4, 3, 5}, values, periodic};
}

TEST(GridPlane, EachAxisGivesItsPlaneOfSamplesTheLaterAxisAlongTheRows) {
  const auto values = indexed_values();
  struct Case {
    int axis;
    long long index;
    std::size_t columns, rows;
    double first, along_column, along_row;
  };
  for (const Case& c : {Case{2, 3, 4, 3, 300, 1, 10}, Case{0, 2, 3, 5, 2, 10, 100}, Case{1, 1, 4, 5, 10, 1, 100}}) {
    SCOPED_TRACE(c.axis);
    const GridPlane plane(grid_of(values), c.axis, c.index, "test");
    ASSERT_EQ(plane.columns, c.columns);
    ASSERT_EQ(plane.rows, c.rows);
    EXPECT_EQ(plane.values[0], c.first);
    EXPECT_EQ(plane.values[1], c.first + c.along_column);
    EXPECT_EQ(plane.values[plane.columns], c.first + c.along_row);
  }
  // z: the map shows x and y; the plane stands at z = 3 + 3 × 0.2.
  const GridPlane z_plane(grid_of(values), 2, 3, "test");
  EXPECT_DOUBLE_EQ(z_plane.origin.u, 1);
  EXPECT_DOUBLE_EQ(z_plane.origin.v, 2);
  EXPECT_DOUBLE_EQ(z_plane.u_step.u, 0.5);
  EXPECT_DOUBLE_EQ(z_plane.v_step.v, 0.25);
  EXPECT_NEAR(z_plane.steps_off({0, 0, 3.6 + 0.09}), 0.45, 1e-12);
}

TEST(GridPlane, APeriodicPlaneRepeatsItsFirstRowAndColumnAtTheEnd) {
  const auto values = indexed_values();
  const GridPlane plane(grid_of(values, true), 2, 0, "test");
  ASSERT_EQ(plane.columns, 5u);
  ASSERT_EQ(plane.rows, 4u);
  EXPECT_EQ(plane.values[4], plane.values[0]);
  EXPECT_EQ(plane.values[3 * 5 + 1], plane.values[1]);
  // One cell (5 steps of 0.2 Å) along z away is the same plane.
  EXPECT_NEAR(plane.steps_off({0, 0, 3 + 1.0}), 0, 1e-12);
  // A point on the face's first column shows again at its last (the cell
  // is 4 × 0.5 Å along x); one inside the face only itself.
  const auto on_edge = plane.shown_images({1, 2.5, 3});
  ASSERT_EQ(on_edge.size(), 2u);
  EXPECT_DOUBLE_EQ(on_edge[0].x, 1);
  EXPECT_DOUBLE_EQ(on_edge[1].x, 3);
  EXPECT_EQ(plane.shown_images({1.6, 2.5, 3}).size(), 1u);
  const GridPlane box_plane(grid_of(values), 2, 0, "test");
  EXPECT_EQ(box_plane.shown_images({1, 2, 3}).size(), 1u);
}

TEST(GridPlane, ALeaningAxisIsDrawnSquareToTheFirstAndDistancesCountInItsSteps) {
  const std::vector<double> values(27, 0.0);
  const GridGeometry sheared{{0, 0, 0}, {Point3{1, 0, 0}, Point3{0.5, 1, 0}, Point3{0.3, 0.2, 2}}, {3, 3, 3}, values, false};
  const GridPlane plane(sheared, 2, 1, "test");
  EXPECT_DOUBLE_EQ(plane.v_step.u, 0.5);
  EXPECT_DOUBLE_EQ(plane.v_step.v, 1);
  // The layer's own origin is grid point (0, 0, 1); a point off it along
  // the third axis by 0.4 of a step.
  EXPECT_NEAR(plane.steps_off({0.3 + 0.4 * 0.3, 0.2 + 0.4 * 0.2, 2 + 0.4 * 2}), 0.4, 1e-12);
}

TEST(GridPlane, AnIndexOffTheGridFailsNamingTheOption) {
  const auto values = indexed_values();
  try {
    GridPlane(grid_of(values), 0, 4, "--contour-map x:4");
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("--contour-map x:4"), std::string::npos);
    EXPECT_NE(std::string(failure.what()).find("0 to 3"), std::string::npos);
  }
}

TEST(PlaneMap, ThePointsWithinHalfAStepAreDrawnTheAtomsLabelledAndTheirBondPathsProjected) {
  const auto values = indexed_values();
  const GridPlane plane(grid_of(values), 2, 2, "test");  // z = 3.4 Å, steps 0.2
  const std::vector<MapPoint> points{{MapPointKind::atom, "O1", {1.5, 2.2, 3.4}},
                                     {MapPointKind::atom, "H2", {2.0, 2.4, 3.49}},
                                     {MapPointKind::atom, "H3", {2.0, 2.4, 3.51}},  // beyond half a step
                                     {MapPointKind::bond, "", {1.7, 2.3, 3.45}},
                                     {MapPointKind::ring, "", {1.7, 2.3, 3.2}}};
  const std::vector<MapBondPath> paths{{{1.7, 2.3, 3.45}, {Point3{1.5, 2.2, 3.4}, Point3{2.0, 2.4, 3.49}}},
                                       {{1.7, 2.3, 3.7}, {Point3{1.5, 2.2, 3.4}, Point3{2.0, 2.4, 3.49}}}};
  const ContourMap map = plane_contour_map(plane, {.title = "t"}, points, paths);
  ASSERT_EQ(map.markers.size(), 3u);
  EXPECT_EQ(map.markers[0].label, "");  // the bond point, under the atoms
  EXPECT_EQ(map.markers[0].colour, rgb_of_hex(0xff0000));
  EXPECT_EQ(map.markers[1].label, "O1");
  EXPECT_EQ(map.markers[2].label, "H2");
  EXPECT_EQ(map.markers[2].colour, rgb_of_hex(0x0000ff));
  ASSERT_EQ(map.bond_paths.size(), 1u);
  ASSERT_EQ(map.bond_paths[0].size(), 3u);
  EXPECT_DOUBLE_EQ(map.bond_paths[0][1].u, 1.7);
  EXPECT_DOUBLE_EQ(map.bond_paths[0][2].v, 2.4);
  EXPECT_EQ(map.u_title, "x (Å)");
  EXPECT_EQ(map.v_title, "y (Å)");
  // The plane's values run from 200 to 223: of the density's levels, 200 alone.
  ASSERT_EQ(map.levels.size(), 1u);
  EXPECT_EQ(map.levels[0].value, 200);
}

}  // namespace
}  // namespace nerovix
