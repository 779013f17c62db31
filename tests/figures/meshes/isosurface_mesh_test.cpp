/*
 * Checks surface meshes by what must hold for them, not against stored triangles: area, signed
 * volume, edges shared by two triangles, the Euler characteristic and the place of each vertex. A
 * test samples a formula into a volume, takes the mesh at a level and measures it, often with the
 * shared helpers. The level side is a second input next to the level, as it decides whether a
 * sample exactly at the level counts as high or low. The mesh must also come out the same for
 * different thread counts, and bad sample counts must throw.
 */
#include "figures/meshes/isosurface_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <tuple>

#include "base/failure.h"
#include "figures/meshes/isosurface_levels.h"
#include "support/sampled_volume.h"

namespace nerovix {
namespace {

using testing::SampledVolume;
using testing::sampled_volume;

double distance(double x, double y, double z, double cx, double cy, double cz) {
  return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz));
}

struct SphereCase {
  const char* name;
  long long nptx, npty, layers;
  double cx, cy, cz, radius;
  // The field as a function of the distance from the centre, and the level
  // that puts the surface at the radius.
  double (*field)(double r);
  double level;
  LevelSide side;
};

double falling_distance(double r) { return 30 - r; }
double rising_distance(double r) { return r; }
double density(double r) { return std::exp(-r / 8); }

// The level is the field at the radius: 30 - 27 = 3 in the second case, exp(-25 / 8) in the third.
// Each ball keeps clear of the borders of its box, as a surface cut off there would have open
// edges.
const SphereCase sphere_cases[] = {
    {"distance_cube", 80, 80, 80, 39.5, 40.25, 39.75, 30, falling_distance, 0, LevelSide::above},
    {"distance_not_square", 101, 83, 67, 50, 41.3, 33.2, 27, falling_distance, 3, LevelSide::below},
    {"density", 90, 70, 64, 44.6, 35, 31.4, 25, density, std::exp(-25.0 / 8), LevelSide::above},
    {"rising_inside_out", 76, 76, 70, 38, 37.7, 34.6, 28, rising_distance, 28, LevelSide::above},
};

void PrintTo(const SphereCase& c, std::ostream* out) { *out << c.name; }

class SphereTest : public ::testing::TestWithParam<SphereCase> {};

TEST_P(SphereTest, AreaAndVolumeOfTheBallWithinOnePercent) {
  const SphereCase& c = GetParam();
  const SampledVolume volume = sampled_volume(c.nptx, c.npty, c.layers, [&](double x, double y, double z) {
    return c.field(distance(x, y, z, c.cx, c.cy, c.cz));
  });
  const TriangleMesh mesh = isosurface_mesh(volume.grid, c.level, c.side);
  const double area = 4 * std::numbers::pi * c.radius * c.radius;
  const double ball = 4 * std::numbers::pi * c.radius * c.radius * c.radius / 3;
  EXPECT_NEAR(testing::surface_area(mesh), area, 0.01 * area);
  // Triangles face the low side: out of the ball when the field falls
  // outwards, into it when it rises.
  const double sign = c.field(0) > c.field(c.radius * 2) ? 1 : -1;
  // The signed volume of a mesh turned inwards is negative, so the sign makes the rising case
  // positive too. Flat triangles only approach the ball, hence the margin of one percent.
  EXPECT_NEAR(sign * testing::enclosed_volume(mesh), ball, 0.01 * ball);
  const testing::EdgeUse use = testing::edge_use(mesh);
  // An empty mesh would pass the three counts below, so there must be edges at all.
  EXPECT_GT(use.edges, 0u);
  EXPECT_EQ(use.not_twice, 0u);
  EXPECT_EQ(use.repeated, 0u);
  EXPECT_EQ(use.unpaired, 0u);
  EXPECT_EQ(testing::euler_characteristic(mesh), 2);
}

INSTANTIATE_TEST_SUITE_P(Spheres, SphereTest, ::testing::ValuesIn(sphere_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every possible cell, alone in a volume that is low everywhere else: a
// closed surface whichever corners lie above the level, with consistently
// turned triangles round positive volume.
TEST(IsosurfaceMesh, EveryCellCaseGivesAClosedOutwardSurface) {
  // Each bit of above stands for a corner. Zero is left out because no corner is then above the
  // level and there is no surface.
  for (int above = 1; above < 256; ++above) {
    const SampledVolume volume = sampled_volume(4, 4, 4, [&](double x, double y, double z) {
      const bool in_cell = x >= 1 && x <= 2 && y >= 1 && y <= 2 && z >= 1 && z <= 2;
      // x gives bit 0, y bit 1 and z bit 2, so the sample (2, 1, 2) is corner 1 + 4 = 5.
      const int corner = static_cast<int>(x - 1) + 2 * static_cast<int>(y - 1) + 4 * static_cast<int>(z - 1);
      // in_cell has to come first: outside the cell the corner can be negative, as at (0, 1, 1),
      // where it is -1, and a shift by a negative count is undefined.
      return in_cell && (above >> corner & 1) ? 1.0 : 0.0;
    });
    const TriangleMesh mesh = isosurface_mesh(volume.grid, 0.4, LevelSide::above);
    const testing::EdgeUse use = testing::edge_use(mesh);
    SCOPED_TRACE("corners above: " + std::to_string(above));
    EXPECT_GT(mesh.triangle_count(), 0u);
    EXPECT_EQ(use.not_twice, 0u);
    EXPECT_EQ(use.repeated, 0u);
    EXPECT_EQ(use.unpaired, 0u);
    EXPECT_GT(testing::enclosed_volume(mesh), 0);
  }
}

struct NoiseCase {
  const char* name;
  unsigned seed;
  bool whole_numbers;  // many samples exactly at the level
  double level;
  LevelSide side;
};

// Random samples inside a low border: every ambiguous face and cell occurs,
// and the surface must still close.
TEST(IsosurfaceMesh, NoiseInsideALowBorderGivesClosedSurfaces) {
  // The whole numbers are 0, 1 and 2, so with level 1 many samples lie right on it; they count as
  // high on one side and as low on the other, and the surface has to close either way.
  const NoiseCase cases[] = {{"real", 7, false, 0.5, LevelSide::above},
                             {"real_below", 11, false, 0.3, LevelSide::below},
                             {"whole_above", 5, true, 1, LevelSide::above},
                             {"whole_below", 9, true, 1, LevelSide::below}};
  for (const NoiseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> real(0, 1);
    std::uniform_int_distribution<int> whole(0, 2);
    const SampledVolume volume = sampled_volume(23, 17, 13, [&](double x, double y, double z) {
      const bool border = x == 0 || y == 0 || z == 0 || x == 22 || y == 16 || z == 12;
      const double sample = c.whole_numbers ? whole(random) : real(random);
      // The border of -1 lies below the other samples and the levels, which keeps the surface away
      // from the faces of the volume, where it would be left open.
      return border ? -1.0 : sample;
    });
    const TriangleMesh mesh = isosurface_mesh(volume.grid, c.level, c.side);
    const testing::EdgeUse use = testing::edge_use(mesh);
    EXPECT_GT(mesh.triangle_count(), 1000u);
    EXPECT_EQ(use.not_twice, 0u);
    EXPECT_EQ(use.repeated, 0u);
    EXPECT_EQ(use.unpaired, 0u);
    // Each closed piece adds 2 minus twice its number of holes, so the sum is even however many
    // pieces the noise gives.
    EXPECT_EQ(testing::euler_characteristic(mesh) % 2, 0);
    EXPECT_GT(testing::enclosed_volume(mesh), 0);
  }
}

// A ring: a closed surface with a hole through it.
TEST(IsosurfaceMesh, TorusHasEulerCharacteristicZero) {
  // The field is 6 minus the distance to a circle of radius 18, so level 0 is a tube of radius 6
  // round it.
  const SampledVolume volume = sampled_volume(60, 60, 30, [](double x, double y, double z) {
    const double ring = std::hypot(x - 29.5, y - 29.5) - 18;
    return 6 - std::hypot(ring, z - 14.5);
  });
  const TriangleMesh mesh = isosurface_mesh(volume.grid, 0, LevelSide::above);
  EXPECT_EQ(testing::edge_use(mesh).not_twice, 0u);
  EXPECT_EQ(testing::euler_characteristic(mesh), 0);
  const double tube = 2 * std::numbers::pi * 18 * std::numbers::pi * 6 * 6;
  EXPECT_NEAR(testing::enclosed_volume(mesh), tube, 0.01 * tube);
}

// Each vertex lies on one grid edge whose samples straddle the level, where
// linear interpolation between them gives the level; and each such edge has
// exactly one vertex.
TEST(IsosurfaceMesh, OneVertexOnEachCrossingEdgeWhereInterpolationGivesTheLevel) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> noise(-0.3, 0.3);
  const long long nptx = 19, npty = 14, layers = 9;
  const SampledVolume volume = sampled_volume(nptx, npty, layers, [&](double x, double y, double z) {
    return std::sin(x / 3) * std::cos(y / 4) + z / 9 + noise(random);
  });
  const double level = 0.2;
  for (const LevelSide side : {LevelSide::above, LevelSide::below}) {
    const auto above = [&](double v) { return side == LevelSide::above ? v >= level : v > level; };
    const TriangleMesh mesh = isosurface_mesh(volume.grid, level, side);
    const auto sample = [&](long long j, long long i, long long k) {
      return volume.values[static_cast<std::size_t>((k * npty + i) * nptx + j)];
    };
    std::set<std::tuple<long long, long long, long long, int>> found;
    for (std::size_t n = 0; n < mesh.vertex_count(); ++n) {
      const double position[3] = {mesh.x[n], mesh.y[n], mesh.z[n]};
      int axis = -1;
      long long start[3];
      // A vertex on a grid edge has one coordinate that is not whole. At (3, 4.25, 2) the axis is
      // 1, the edge runs from (3, 4, 2) to (3, 5, 2) and t is 0.25.
      for (int a = 0; a < 3; ++a) {
        start[a] = static_cast<long long>(std::floor(position[a]));
        if (position[a] != static_cast<double>(start[a])) {
          ASSERT_EQ(axis, -1) << "vertex " << n << " lies off the grid edges";
          axis = a;
        }
      }
      ASSERT_NE(axis, -1) << "vertex " << n << " lies on a sample";
      long long end[3] = {start[0], start[1], start[2]};
      ++end[axis];
      const double from = sample(start[0], start[1], start[2]);
      const double to = sample(end[0], end[1], end[2]);
      EXPECT_NE(above(from), above(to)) << "vertex " << n;
      const double t = position[axis] - static_cast<double>(start[axis]);
      // Positions are floats, and a small error in t moves the interpolated value in proportion to
      // the difference of the two samples, so the tolerance grows with it.
      EXPECT_NEAR(from + t * (to - from), level, 1e-5 * std::fabs(to - from)) << "vertex " << n;
      EXPECT_FLOAT_EQ(mesh.value[n], static_cast<float>(level));
      EXPECT_TRUE(found.insert({start[0], start[1], start[2], axis}).second) << "two vertices on one edge";
    }
    std::size_t crossing_edges = 0;
    for (long long k = 0; k < layers; ++k) {
      for (long long i = 0; i < npty; ++i) {
        for (long long j = 0; j < nptx; ++j) {
          const bool here = above(sample(j, i, k));
          // Each edge is counted once, from its lower end, and each bounds check comes first so
          // that no sample past the end is read.
          crossing_edges += (j + 1 < nptx && above(sample(j + 1, i, k)) != here) +
                            (i + 1 < npty && above(sample(j, i + 1, k)) != here) +
                            (k + 1 < layers && above(sample(j, i, k + 1)) != here);
        }
      }
    }
    // Each vertex was already seen to sit on a crossing edge of its own, so equal counts mean that
    // no crossing edge went without one.
    EXPECT_EQ(found.size(), crossing_edges);
    for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
      ASSERT_LT(std::max({mesh.i[t], mesh.j[t], mesh.k[t]}), mesh.vertex_count());
    }
  }
}

TEST(IsosurfaceMesh, ALevelOutsideTheValuesGivesNothing) {
  const SampledVolume volume = sampled_volume(9, 8, 7, [](double x, double y, double z) {
    return 1 + 4 * std::exp(-distance(x, y, z, 4, 3.5, 3) / 2);
  });
  const auto [low, high] = std::minmax_element(volume.values.begin(), volume.values.end());
  // At the maximum level_side gives below, so even the highest sample is not above the level; at
  // the minimum it gives above, and all samples are. NaN compares false with every value. Each way
  // no edge crosses the level.
  const struct {
    const char* name;
    double level;
    LevelSide side;
  } cases[] = {{"above the maximum", *high + 0.1, LevelSide::above},
               {"below the minimum", *low - 0.1, LevelSide::below},
               {"far above", 1e300, LevelSide::below},
               {"not a number", std::numeric_limits<double>::quiet_NaN(), LevelSide::above},
               {"at the maximum", *high, level_side(*high, *low, *high)},
               {"at the minimum", *low, level_side(*low, *low, *high)}};
  for (const auto& c : cases) {
    const TriangleMesh mesh = isosurface_mesh(volume.grid, c.level, c.side);
    EXPECT_EQ(mesh.vertex_count(), 0u) << c.name;
    EXPECT_EQ(mesh.triangle_count(), 0u) << c.name;
  }
  EXPECT_GT(isosurface_mesh(volume.grid, (*low + *high) / 2, LevelSide::above).triangle_count(), 0u);
}

// A field that changes along one axis only: the level is a plane across the
// other two, at the right place, on a grid whose three counts all differ.
TEST(IsosurfaceMesh, NonSquareGridsKeepXColumnYRowZLayer) {
  const long long nptx = 7, npty = 4, layers = 3;
  const struct {
    int axis;
    double level;
  } cases[] = {{0, 4.25}, {1, 1.5}, {2, 0.75}};
  for (const auto& c : cases) {
    SCOPED_TRACE("axis " + std::to_string(c.axis));
    const SampledVolume volume = sampled_volume(nptx, npty, layers, [&](double x, double y, double z) {
      return c.axis == 0 ? x : c.axis == 1 ? y : z;
    });
    const TriangleMesh mesh = isosurface_mesh(volume.grid, c.level, LevelSide::above);
    ASSERT_GT(mesh.vertex_count(), 0u);
    const std::vector<float>* coordinate[3] = {&mesh.x, &mesh.y, &mesh.z};
    const long long extent[3] = {nptx, npty, layers};
    for (int a = 0; a < 3; ++a) {
      const auto [lowest, highest] = std::minmax_element(coordinate[a]->begin(), coordinate[a]->end());
      if (a == c.axis) {
        EXPECT_FLOAT_EQ(*lowest, static_cast<float>(c.level));
        EXPECT_FLOAT_EQ(*highest, static_cast<float>(c.level));
      } else {
        EXPECT_EQ(*lowest, 0.0f);
        EXPECT_EQ(*highest, static_cast<float>(extent[a] - 1));
      }
    }
    const double plane = static_cast<double>((extent[(c.axis + 1) % 3] - 1) * (extent[(c.axis + 2) % 3] - 1));
    EXPECT_NEAR(testing::surface_area(mesh), plane, 1e-9 * plane);
  }
}

// Values near the ends of the double range, whose differences overflow: the
// planes still lie where interpolation puts the level, along each axis.
TEST(IsosurfaceMesh, ExtremeValuesPutTheLevelWhereInterpolationDoes) {
  // 1.7e308 less -1.7e308 is beyond the largest double and becomes infinity. Scaled down, the
  // second case is (1.36 + 1.7) / 3.4 = 0.9 and the third (-1.19 + 1.7) / 3.4 = 0.15.
  const struct {
    const char* name;
    double low, high, level;
    float at;  // where the plane lies between the samples 0 and 1
  } cases[] = {
      {"halfway across the whole range", -1.7e308, 1.7e308, 0, 0.5f},
      {"near the top", -1.7e308, 1.7e308, 1.36e308, 0.9f},
      {"near the bottom", -1.7e308, 1.7e308, -1.19e308, 0.15f},
      {"both ends of the range", -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 0, 0.5f},
  };
  for (const auto& c : cases) {
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(std::string(c.name) + ", axis " + std::to_string(axis));
      const SampledVolume volume = sampled_volume(2, 2, 2, [&](double x, double y, double z) {
        const double along[3] = {x, y, z};
        return along[axis] == 0 ? c.low : c.high;
      });
      const TriangleMesh mesh = isosurface_mesh(volume.grid, c.level, LevelSide::above);
      // A volume of 2 x 2 x 2 is a single cell, and four of its twelve edges run along the axis,
      // so there are four vertices, spanning a unit square.
      ASSERT_EQ(mesh.vertex_count(), 4u);
      const std::vector<float>* coordinate[3] = {&mesh.x, &mesh.y, &mesh.z};
      for (const float position : *coordinate[axis]) EXPECT_FLOAT_EQ(position, c.at);
      EXPECT_NEAR(testing::surface_area(mesh), 1, 1e-6);
    }
  }
}

TEST(IsosurfaceMesh, TheThreadCountDoesNotChangeTheMesh) {
  const SampledVolume volume = sampled_volume(31, 27, 23, [](double x, double y, double z) {
    return std::sin(x / 2) + std::cos(y / 3) * std::sin(z / 2.5);
  });
  const TriangleMesh one = isosurface_mesh(volume.grid, 0.3, LevelSide::above, 1);
  ASSERT_GT(one.triangle_count(), 0u);
  // 64 is more than the 23 layers. The vectors must be equal element by element, so the order of
  // vertices and triangles may not depend on the number of threads.
  for (const unsigned threads : {2u, 5u, 64u, 0u}) {
    const TriangleMesh many = isosurface_mesh(volume.grid, 0.3, LevelSide::above, threads);
    EXPECT_EQ(many.x, one.x) << threads;
    EXPECT_EQ(many.y, one.y) << threads;
    EXPECT_EQ(many.z, one.z) << threads;
    EXPECT_EQ(many.i, one.i) << threads;
    EXPECT_EQ(many.j, one.j) << threads;
    EXPECT_EQ(many.k, one.k) << threads;
  }
}

TEST(IsosurfaceMesh, FlatOrThinVolumesHaveNoCellsAndNoSurface) {
  // A cell needs two samples along each axis. In the first three volumes the values do pass 1.5,
  // and still there is no surface.
  const struct {
    long long nptx, npty, layers;
  } cases[] = {{5, 5, 1}, {1, 5, 5}, {5, 1, 5}, {1, 1, 1}};
  for (const auto& c : cases) {
    const SampledVolume volume = sampled_volume(c.nptx, c.npty, c.layers, [](double x, double y, double z) {
      return x + y + z;
    });
    const TriangleMesh mesh = isosurface_mesh(volume.grid, 1.5, LevelSide::above);
    EXPECT_EQ(mesh.triangle_count(), 0u);
    EXPECT_EQ(mesh.vertex_count(), 0u);
  }
}

TEST(IsosurfaceMesh, CountsThatDoNotMatchTheValuesFail) {
  const std::vector<double> values(24, 1.0);
  // The third product, 4 * -3 * -2 = 24, matches the number of values, so the signs have to be
  // checked apart from the product; the others give 30, 0 and 0.
  const VolumeGrid cases[] = {{2, 3, 5, values}, {0, 4, 6, values}, {4, -3, -2, values}, {24, 1, 0, values}};
  for (const VolumeGrid& grid : cases) {
    EXPECT_THROW(isosurface_mesh(grid, 0.5, LevelSide::above), Failure);
  }
}

}  // namespace
}  // namespace nerovix
