/*
 * Checks the values a second field takes at the vertices of a mesh, whose coordinates count grid
 * steps. One test cuts a sphere from a distance field and compares the values read there with
 * formulas; the others use a hand-made mesh with a NaN coordinate and a grid with a wrong count.
 */
#include "figures/meshes/vertex_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/failure.h"
#include "figures/meshes/isosurface_mesh.h"
#include "support/sampled_volume.h"

namespace nerovix {
namespace {

// A sphere of radius 6 about (10.3, 9.7, 8.2) in grid steps.
double distance(double x, double y, double z) { return std::hypot(x - 10.3, y - 9.7, z - 8.2); }

TEST(VertexValues, ALinearSecondFieldGivesEveryVertexItsPositionAndACurvedOneIsWithinTheInterpolationError) {
  const auto sphere = testing::sampled_volume(22, 20, 18, distance);
  // The sphere spans 4.3 to 16.3 in x, 3.7 to 15.7 in y and 2.2 to 14.2 in z, so it lies wholly
  // inside the samples.
  const TriangleMesh mesh = isosurface_mesh(sphere.grid, 6, LevelSide::above);
  ASSERT_GT(mesh.vertex_count(), 500u);
  struct Case {
    const char* name;
    double (*field)(double, double, double);
    double (*at)(float, float, float);
    double tolerance;
  };
  // Midway between x = 2 and 3 the samples 4 and 9 give 6.5, where x² is 6.25: the full 0.25. The
  // small remainders allow for float rounding.
  const Case cases[] = {
      {"f = x", [](double x, double, double) { return 0.5 * x - 3; }, [](float x, float, float) { return 0.5 * x - 3.0; },
       1e-5},
      // Along an edge, linear interpolation of x² errs by at most a quarter step².
      {"f = x² + y", [](double x, double y, double) { return x * x + y; },
       [](float x, float y, float) { return static_cast<double>(x) * x + y; }, 0.25 + 1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto second = testing::sampled_volume(22, 20, 18, c.field);
    const std::vector<float> values = values_at_vertices(mesh, second.grid);
    ASSERT_EQ(values.size(), mesh.vertex_count());
    for (std::size_t n = 0; n < values.size(); ++n) {
      EXPECT_NEAR(values[n], c.at(mesh.x[n], mesh.y[n], mesh.z[n]), c.tolerance);
    }
  }
}

TEST(VertexValues, AVertexNowhereGetsNoValue) {
  const auto field = testing::sampled_volume(4, 4, 4, [](double x, double, double) { return x; });
  TriangleMesh mesh;
  // Only x is NaN in the second vertex; one such coordinate is enough to leave it without a value.
  mesh.x = {1.5f, std::numeric_limits<float>::quiet_NaN()};
  mesh.y = {1, 1};
  mesh.z = {1, 1};
  const std::vector<float> values = values_at_vertices(mesh, field.grid);
  EXPECT_FLOAT_EQ(values[0], 1.5f);
  EXPECT_TRUE(std::isnan(values[1]));
}

TEST(VertexValues, AFieldWhoseCountsDoNotMatchItsValuesFails) {
  const auto sphere = testing::sampled_volume(8, 8, 8, distance);
  VolumeGrid broken = sphere.grid;
  broken.nptx = 9;
  // The mesh is empty, so the failure has to come from checking the grid, not from reading a
  // vertex.
  EXPECT_THROW(values_at_vertices(TriangleMesh{}, broken), Failure);
}

}  // namespace
}  // namespace nerovix
