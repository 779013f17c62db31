/*
 * Checks contour lines and contour levels against results that can be worked out by hand or by a
 * second route. Analytic fields are sampled on small planes and traced at a level, and the points
 * are compared with the known radius, border or diagonal. A layer of random noise is traced as
 * well and compared with the triangle sides an isosurface leaves there. Throughout, samples are
 * stored row by row with the column running fastest, and points are in units of grid steps. The
 * level tests compare chosen values and their dashing with written-out lists.
 */
#include "figures/contour/contour_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <tuple>

#include "base/failure.h"
#include "figures/contour/contour_levels.h"
#include "figures/meshes/isosurface_mesh.h"
#include "support/sampled_volume.h"

namespace nerovix {
namespace {

// The samples refer to the storage of values, so the two must travel together. Moving a Plane
// keeps that storage in place, whereas a copy's samples would still refer to the first one's
// values.
struct Plane {
  std::vector<double> values;
  PlaneSamples samples;
};

// Samples the field at whole-number positions, so u is the column index and v the row index.
Plane sampled_plane(std::size_t columns, std::size_t rows, const std::function<double(double, double)>& field) {
  Plane plane;
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t column = 0; column < columns; ++column) {
      plane.values.push_back(field(static_cast<double>(column), static_cast<double>(row)));
    }
  }
  // Set after the last push_back, because a growing vector moves its elements and would leave the
  // samples pointing at freed storage.
  plane.samples = {columns, rows, plane.values};
  return plane;
}

// Shoelace sum, positive for a counter-clockwise line. No edge is added from last point to first,
// so a closed line must repeat its first point at the end. The unit square (0,0), (1,0), (1,1),
// (0,1), (0,0) adds 0 + 1 + 1 + 0 = 2 and gives 1.
double signed_area(const ContourLine& line) {
  double twice = 0;
  for (std::size_t n = 0; n + 1 < line.points.size(); ++n) {
    twice += line.points[n].u * line.points[n + 1].v - line.points[n + 1].u * line.points[n].v;
  }
  return twice / 2;
}

TEST(ContourLines, AGaussianGivesOneClosedCircleAtEachLevelsRadiusRunningCounterClockwise) {
  const double cu = 40.3, cv = 30.2, sigma = 9;
  const Plane plane = sampled_plane(81, 61, [&](double u, double v) {
    return std::exp(-((u - cu) * (u - cu) + (v - cv) * (v - cv)) / (2 * sigma * sigma));
  });
  for (const double level : {0.1, 0.5, 0.9}) {
    SCOPED_TRACE(level);
    // Solves exp(-r² / 2σ²) = level for r. Level 0.5 gives 9 × 1.177 = 10.6 steps, and the widest
    // circle, at 0.1, has 19.3, which still fits inside the plane around its centre.
    const double radius = sigma * std::sqrt(-2 * std::log(level));
    const auto lines = contour_lines(plane.samples, level);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].closed);
    EXPECT_GT(lines[0].points.size(), 8u);
    // The values above (inside) lie on the left.
    EXPECT_NEAR(signed_area(lines[0]), M_PI * radius * radius, 0.02 * M_PI * radius * radius);
    for (const PlanePoint& p : lines[0].points) EXPECT_NEAR(std::hypot(p.u - cu, p.v - cv), radius, 0.1);
  }
}

TEST(ContourLines, ALineThatLeavesThePlaneIsOpenAndRunsFromBorderToBorder) {
  // The level 3.5 falls halfway between columns 3 and 4, so the line crosses each of the 5 rows
  // once, which gives the 5 points expected below.
  const Plane plane = sampled_plane(8, 5, [](double u, double) { return u; });
  const auto lines = contour_lines(plane.samples, 3.5);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FALSE(lines[0].closed);
  ASSERT_EQ(lines[0].points.size(), 5u);
  // Above (u > 3.5) on the left: the line runs downwards.
  EXPECT_DOUBLE_EQ(lines[0].points.front().v, 4);
  EXPECT_DOUBLE_EQ(lines[0].points.back().v, 0);
  for (const PlanePoint& p : lines[0].points) EXPECT_DOUBLE_EQ(p.u, 3.5);
}

TEST(ContourLines, ASaddleKeepsTheCornersAboveApart) {
  const std::vector<double> values{1, 0, 0, 1};  // corners (0,0) and (1,1) above
  const auto lines = contour_lines({2, 2, values}, 0.5);
  ASSERT_EQ(lines.size(), 2u);
  for (const ContourLine& line : lines) {
    ASSERT_EQ(line.points.size(), 2u);
    // The midpoint tells which corner is cut off. The crossings (0.5, 0) and (0, 0.5) average to
    // (0.25, 0.25), on the diagonal, while a line round the corner (1, 0) would average to (0.75,
    // 0.25).
    const double u = (line.points[0].u + line.points[1].u) / 2;
    const double v = (line.points[0].v + line.points[1].v) / 2;
    EXPECT_DOUBLE_EQ(u, v);  // each cuts off one corner of the diagonal
  }
}

// The lines on a layer of a volume are the sides the isosurface's triangles
// leave on that layer, saddles and all: one face rule for both.
TEST(ContourLines, TheLinesOfALayerAreWhereTheIsosurfaceMeetsIt) {
  // Noise makes neighbouring samples unrelated, so saddles turn up, and the fixed seed keeps the
  // volume the same for a given standard library.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(0, 1);
  const auto volume = testing::sampled_volume(14, 11, 6, [&](double, double, double) { return value(random); });
  const long long layer = 3;
  const double level = 0.5;
  using Segment = std::set<std::pair<float, float>>;
  // A set of two end points has no direction, so a side found as a to b equals the same side found
  // as b to a.
  const auto segment = [](float au, float av, float bu, float bv) {
    return Segment{std::pair<float, float>{au, av}, std::pair<float, float>{bu, bv}};
  };
  std::set<Segment> from_surface;
  const TriangleMesh mesh = isosurface_mesh(volume.grid, level, LevelSide::above);
  for (std::size_t t = 0; t < mesh.i.size(); ++t) {
    const std::uint32_t corner[3] = {mesh.i[t], mesh.j[t], mesh.k[t]};
    for (int side = 0; side < 3; ++side) {
      const std::uint32_t a = corner[side], b = corner[(side + 1) % 3];
      // A side lies in the layer when both of its ends do. Sides shared by several triangles
      // collapse into one entry of the set.
      if (mesh.z[a] != layer || mesh.z[b] != layer) continue;
      from_surface.insert(segment(mesh.x[a], mesh.y[a], mesh.x[b], mesh.y[b]));
    }
  }
  const std::size_t layer_size = 14 * 11;
  // Layer 3 starts after 3 × 154 = 462 values and is 154 long.
  const std::span<const double> values(volume.values.data() + layer * layer_size, layer_size);
  std::set<Segment> from_lines;
  std::size_t segments = 0;
  for (const ContourLine& line : contour_lines({14, 11, values}, level)) {
    for (std::size_t n = 0; n + 1 < line.points.size(); ++n, ++segments) {
      const PlanePoint& a = line.points[n];
      const PlanePoint& b = line.points[n + 1];
      // Narrowed to float because the sets are compared for exact equality with the mesh's
      // coordinates held as floats.
      from_lines.insert(segment(static_cast<float>(a.u), static_cast<float>(a.v), static_cast<float>(b.u),
                                static_cast<float>(b.v)));
    }
  }
  EXPECT_GT(segments, 40u);
  EXPECT_EQ(from_lines.size(), segments);  // no segment drawn twice
  EXPECT_EQ(from_lines, from_surface);
}

TEST(ContourLines, CountsThatDoNotMatchTheValuesFail) {
  // A plane of 2 by 2 needs 4 values, so 5 is one too many.
  const std::vector<double> values(5, 0.0);
  EXPECT_THROW(contour_lines({2, 2, values}, 0.5), Failure);
}

struct LevelCase {
  const char* name;
  ContourField field;
  double lowest, highest;
  std::vector<double> expected;
};

TEST(ContourLevels, TheLevelsOfAPaperForEachKindOfField) {
  // The two signed kinds differ in reach. For the Laplacian each sign stops at its own bound,
  // -0.04 within -0.05 and 0.008 within 0.009. For the signed field the larger magnitude, 0.0045,
  // serves both signs, so -0.004 appears although the values end at -0.002.
  const std::vector<LevelCase> cases = {
      {"density", ContourField::density, 0, 0.3,
       {0.001, 0.002, 0.004, 0.008, 0.01, 0.02, 0.04, 0.08, 0.1, 0.2}},
      {"Laplacian, both signs as far as each reaches", ContourField::laplacian, -0.05, 0.009,
       {-0.04, -0.02, -0.01, -0.008, -0.004, -0.002, -0.001, 0.001, 0.002, 0.004, 0.008}},
      {"signed field, symmetric", ContourField::signed_field, -0.002, 0.0045,
       {-0.004, -0.002, -0.001, 0.001, 0.002, 0.004}},
      {"not in atomic units: from three powers of ten below", ContourField::density, 0, 2.5e-6,
       {1e-9, 2e-9, 4e-9, 8e-9, 1e-8, 2e-8, 4e-8, 8e-8, 1e-7, 2e-7, 4e-7, 8e-7, 1e-6, 2e-6}},
      {"a flat zero field", ContourField::density, 0, 0, {}},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto levels = contour_levels(c.field, c.lowest, c.highest);
    ASSERT_EQ(levels.size(), c.expected.size());
    for (std::size_t n = 0; n < levels.size(); ++n) {
      EXPECT_DOUBLE_EQ(levels[n].value, c.expected[n]);
      EXPECT_EQ(levels[n].dashed, c.expected[n] < 0);
    }
  }
}

TEST(ContourLevels, GivenLevelsAreSortedAndTheNegativeOnesDashed) {
  const std::vector<double> given{0.1, -0.2, 0.05};
  const auto levels = given_contour_levels(given);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].value, -0.2);
  EXPECT_TRUE(levels[0].dashed);
  EXPECT_EQ(levels[1].value, 0.05);
  EXPECT_FALSE(levels[2].dashed);
}

}  // namespace
}  // namespace nerovix
