#include "figures/meshes/cap_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <tuple>

#include "base/failure.h"
#include "support/sampled_volume.h"

namespace nerovix {
namespace {

using testing::SampledVolume;
using testing::sampled_volume;

TriangleMesh layer_part(const TriangleMesh& mesh, float z) {
  TriangleMesh part = mesh;
  part.i.clear();
  part.j.clear();
  part.k.clear();
  for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
    if (mesh.z[mesh.i[t]] != z) continue;
    part.i.push_back(mesh.i[t]);
    part.j.push_back(mesh.j[t]);
    part.k.push_back(mesh.k[t]);
  }
  return part;
}

// A field rising along x: the caps are the strips between the bounds, exactly.
TEST(CapMesh, LinearFieldGivesTheStripBetweenTheBoundsOnTheFirstAndLastLayer) {
  const long long nptx = 10, npty = 5, layers = 3;
  const SampledVolume volume = sampled_volume(nptx, npty, layers, [](double x, double y, double z) {
    return 0.5 * x + 0.001 * y + 0.002 * z;
  });
  const TriangleMesh caps = cap_mesh(volume.grid, 1.25, 3.0);
  ASSERT_GT(caps.triangle_count(), 0u);
  for (std::size_t n = 0; n < caps.vertex_count(); ++n) {
    EXPECT_TRUE(caps.z[n] == 0.0f || caps.z[n] == 2.0f) << n;
    const double field = 0.5 * caps.x[n] + 0.001 * caps.y[n] + 0.002 * caps.z[n];
    EXPECT_NEAR(caps.value[n], field, 1e-5) << n;
    EXPECT_GE(caps.value[n], 1.25f);
    EXPECT_LE(caps.value[n], 3.0f);
  }
  const TriangleMesh bottom = layer_part(caps, 0);
  const TriangleMesh top = layer_part(caps, 2);
  EXPECT_EQ(bottom.triangle_count() + top.triangle_count(), caps.triangle_count());
  // The strip from x = 2.5 to x = 6 (a little slanted by the y term) over 4 rows.
  EXPECT_NEAR(testing::area_facing_up(top), 3.5 * 4, 0.05);
  EXPECT_NEAR(testing::area_facing_up(bottom), -3.5 * 4, 0.05);
  EXPECT_NEAR(testing::surface_area(caps), 2 * 3.5 * 4, 0.1);
  EXPECT_EQ(testing::euler_characteristic(bottom), 1);
  EXPECT_EQ(testing::euler_characteristic(top), 1);
}

TEST(CapMesh, VerticesAreSharedAndEdgesHeldByAtMostTwoTriangles) {
  const SampledVolume volume = sampled_volume(41, 37, 6, [](double x, double y, double z) {
    return std::sin(x / 4) * std::cos(y / 5) + z / 10;
  });
  const TriangleMesh caps = cap_mesh(volume.grid, -0.3, 0.4);
  ASSERT_GT(caps.triangle_count(), 100u);
  std::set<std::tuple<float, float, float>> positions;
  for (std::size_t n = 0; n < caps.vertex_count(); ++n) {
    EXPECT_TRUE(positions.insert({caps.x[n], caps.y[n], caps.z[n]}).second) << "vertex " << n << " repeated";
  }
  const testing::EdgeUse use = testing::edge_use(caps);
  EXPECT_EQ(use.more_than_twice, 0u);
  EXPECT_EQ(use.repeated, 0u);
}

// A cap over a peak higher than the upper bound: a ring round the peak, its
// vertices at samples carrying their values and elsewhere a bound.
TEST(CapMesh, RadialFieldGivesARingOfTheRightArea) {
  const SampledVolume volume = sampled_volume(121, 121, 2, [](double x, double y, double) {
    return 100 - std::hypot(x - 60.3, y - 59.8);
  });
  const TriangleMesh caps = cap_mesh(volume.grid, 50, 80);
  const TriangleMesh top = layer_part(caps, 1);
  const double ring = std::numbers::pi * (50.0 * 50.0 - 20.0 * 20.0);
  EXPECT_NEAR(testing::area_facing_up(top), ring, 0.01 * ring);
  EXPECT_EQ(testing::euler_characteristic(top), 0);
  for (std::size_t n = 0; n < caps.vertex_count(); ++n) {
    const bool at_sample = caps.x[n] == std::floor(caps.x[n]) && caps.y[n] == std::floor(caps.y[n]);
    const double expected =
        at_sample ? volume.values[static_cast<std::size_t>(caps.z[n] * 121 * 121 + caps.y[n] * 121 + caps.x[n])]
                  : (std::fabs(caps.value[n] - 50) < std::fabs(caps.value[n] - 80) ? 50 : 80);
    EXPECT_FLOAT_EQ(caps.value[n], static_cast<float>(expected)) << n;
  }
}

TEST(CapMesh, AllValuesInsideTheBoundsFillBothLayersWithEverySample) {
  const long long nptx = 6, npty = 4, layers = 5;
  const SampledVolume volume = sampled_volume(nptx, npty, layers, [](double x, double y, double z) {
    return x * y + z;
  });
  const TriangleMesh caps = cap_mesh(volume.grid, -1, 100);
  EXPECT_EQ(caps.vertex_count(), static_cast<std::size_t>(2 * nptx * npty));
  EXPECT_EQ(caps.triangle_count(), static_cast<std::size_t>(2 * 2 * (nptx - 1) * (npty - 1)));
  EXPECT_NEAR(testing::area_facing_up(layer_part(caps, 4)), 5 * 3, 1e-9);
  EXPECT_NEAR(testing::area_facing_up(layer_part(caps, 0)), -5 * 3, 1e-9);
}

TEST(CapMesh, OneLayerGetsOneCapFacingUp) {
  const SampledVolume volume = sampled_volume(5, 5, 1, [](double x, double y, double) { return x + y; });
  const TriangleMesh caps = cap_mesh(volume.grid, -1, 100);
  EXPECT_EQ(caps.triangle_count(), 2u * 4 * 4);
  EXPECT_NEAR(testing::area_facing_up(caps), 16, 1e-9);
}

// One saddle cell, its corners (0, 0) and (1, 1) on one side of a bound and
// the other two on the other: the caps cut it as the surfaces' face rule
// does, each corner above the bound cut off on its own, the corners below
// joined, and never along a diagonal of the cell.
TEST(CapMesh, SaddleCellsKeepApartTheCornersAboveABound) {
  struct Case {
    const char* name;
    double diagonal, across;  // at (0, 0) and (1, 1); at (1, 0) and (0, 1)
    double area;              // the cell's part inside the band, 0.5 to 2
    long long pieces;
  };
  const Case cases[] = {
      // Two corner triangles, legs of a half.
      {"above the lower bound on the diagonal", 0.9, 0.1, 2 * 0.125, 2},
      {"below the lower bound on the diagonal", 0.1, 0.9, 2 * 0.125, 2},
      // The cell less two such triangles: one hexagon.
      {"above the upper bound on the diagonal", 3, 1, 1 - 2 * 0.125, 1},
      {"above the upper bound across", 1, 3, 1 - 2 * 0.125, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SampledVolume cell = sampled_volume(2, 2, 1, [&](double x, double y, double) {
      return x == y ? c.diagonal : c.across;
    });
    const TriangleMesh caps = cap_mesh(cell.grid, 0.5, 2);
    EXPECT_NEAR(testing::area_facing_up(caps), c.area, 1e-9);
    EXPECT_NEAR(testing::surface_area(caps), c.area, 1e-9) << "no triangle folds back";
    EXPECT_EQ(testing::euler_characteristic(caps), c.pieces);
  }
}

// Equal bounds: only cells whose four samples hold that value have an area
// in the band.
TEST(CapMesh, EqualBoundsFillTheCellsAtThatValue) {
  const SampledVolume volume = sampled_volume(6, 5, 3, [](double x, double y, double) {
    return x >= 1 && x <= 3 && y <= 2 ? 0.5 : 0.5 + 0.1 * x + 0.01 * y;
  });
  const TriangleMesh caps = cap_mesh(volume.grid, 0.5, 0.5);
  EXPECT_NEAR(testing::area_facing_up(layer_part(caps, 2)), 2 * 2, 1e-9);
  EXPECT_NEAR(testing::area_facing_up(layer_part(caps, 0)), -2 * 2, 1e-9);
  EXPECT_EQ(caps.triangle_count(), 2u * 2 * 4);
}

// Bounds near the ends of the double range: the crossings lie where the
// values say, not at a sample because a difference overflowed.
TEST(CapMesh, CrossingsOfExtremeValuesLieWhereTheValuesSay) {
  const SampledVolume volume = sampled_volume(2, 2, 1, [](double x, double, double) { return x == 0 ? -1.7e308 : 1.7e308; });
  const TriangleMesh caps = cap_mesh(volume.grid, -0.85e308, 1.36e308);
  ASSERT_EQ(caps.vertex_count(), 4u);
  std::set<float> xs(caps.x.begin(), caps.x.end());
  EXPECT_EQ(xs, (std::set<float>{0.25f, 0.9f}));
  EXPECT_NEAR(testing::area_facing_up(caps), 0.65, 1e-6);
}

TEST(CapMesh, NoBandNoCaps) {
  const SampledVolume volume = sampled_volume(5, 5, 3, [](double x, double y, double z) { return x + y + z; });
  const struct {
    const char* name;
    double lower, upper;
  } cases[] = {{"reversed bounds", 3, 2}, {"equal bounds", 2, 2}, {"above the values", 50, 60},
               {"below the values", -9, -1}};
  for (const auto& c : cases) {
    const TriangleMesh caps = cap_mesh(volume.grid, c.lower, c.upper);
    EXPECT_EQ(caps.triangle_count(), 0u) << c.name;
  }
  EXPECT_THROW(cap_mesh(VolumeGrid{4, 4, 4, volume.values}, 0, 1), Failure);
}

}  // namespace
}  // namespace nerovix
