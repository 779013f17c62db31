/*
 * Checks the caps that close a stack of isosurfaces on the faces of a sampled box. Both tests cap
 * one signed field at the same four levels and change only the StackCaps mode. The first reads the
 * values at the corners of each cap triangle; the second compares the modes by triangle count and
 * by whether values near zero appear.
 */
#include "figures/meshes/surface_stack.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/sampled_volume.h"

namespace nerovix {
namespace {

using testing::sampled_volume;

// A field with both signs all over the first and last layer, as an orbital
// or a density difference has on the box's faces.
testing::SampledVolume signed_field() {
  // Over 31 samples x / 3 reaches 10 radians, so the sine takes both signs in every layer; z adds
  // at most 0.04.
  return sampled_volume(31, 27, 5, [](double x, double y, double z) {
    return std::sin(x / 3) * std::cos(y / 4) + 0.01 * z;
  });
}

// Levels -0.6, -0.2, 0.2, 0.6.
constexpr double isomin = -0.6, isomax = 0.6;
// The step is 1.2 / 3 = 0.4, so zero falls midway between two levels.
constexpr long long count = 4;

TEST(SurfaceStackCaps, ASignedFieldIsCappedOnlyOnEachLevelsOwnSideOfZero) {
  const testing::SampledVolume volume = signed_field();
  const TriangleMesh caps = stack_caps(volume.grid, isomin, isomax, count, StackCaps::own_side_of_zero);
  ASSERT_GT(caps.triangle_count(), 50u);
  int positive = 0, negative = 0;
  for (std::size_t t = 0; t < caps.triangle_count(); ++t) {
    const float values[3] = {caps.value[caps.i[t]], caps.value[caps.j[t]], caps.value[caps.k[t]]};
    // All three corners must share a side: 0.3, 0.3, -0.3 fails both tests. The 1e-6 allows for
    // float rounding at the level itself.
    const bool above = values[0] >= 0.2f - 1e-6f && values[1] >= 0.2f - 1e-6f && values[2] >= 0.2f - 1e-6f;
    const bool below = values[0] <= -0.2f + 1e-6f && values[1] <= -0.2f + 1e-6f && values[2] <= -0.2f + 1e-6f;
    ASSERT_TRUE(above || below) << "cap triangle " << t << " holds " << values[0] << ", " << values[1] << ", "
                                << values[2] << ": between the levels about zero";
    (above ? positive : negative) += 1;
  }
  EXPECT_GT(positive, 10);
  EXPECT_GT(negative, 10);
}

TEST(SurfaceStackCaps, TheBandCapsTheValuesAboutZeroAndNoneCapsNothing) {
  const testing::SampledVolume volume = signed_field();
  const TriangleMesh band = stack_caps(volume.grid, isomin, isomax, count, StackCaps::band);
  bool about_zero = false;
  for (const float v : band.value) about_zero = about_zero || std::fabs(v) < 0.05f;
  EXPECT_TRUE(about_zero);
  const TriangleMesh own = stack_caps(volume.grid, isomin, isomax, count, StackCaps::own_side_of_zero);
  EXPECT_LT(own.triangle_count(), band.triangle_count());
  EXPECT_EQ(stack_caps(volume.grid, isomin, isomax, count, StackCaps::none).triangle_count(), 0u);
  const SurfaceStackMeshes open = surface_stack_meshes(volume.grid, isomin, isomax, count, StackCaps::none, 1);
  EXPECT_EQ(open.caps.triangle_count(), 0u);
  EXPECT_EQ(open.surfaces.size(), 4u);
}

}  // namespace
}  // namespace nerovix
