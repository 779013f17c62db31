/*
 * Checks the choice of levels between two bounds and the choice of which side a sample exactly at
 * a level belongs to. The two are tested apart, on plain numbers and without a volume.
 */
#include "figures/meshes/isosurface_levels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nerovix {
namespace {

TEST(IsosurfaceLevels, EvenlyFromTheLowestToTheHighestBothIncluded) {
  const struct {
    double isomin, isomax;
    long long count;
  } cases[] = {{0.01, 0.3, 5}, {0.01, 0.3, 2}, {-2, 7, 10}, {1e-4, 1e-3, 3}, {0.5, 0.1, 4}};
  for (const auto& c : cases) {
    const std::vector<double> levels = isosurface_levels(c.isomin, c.isomax, c.count);
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(levels.front(), c.isomin);
    EXPECT_EQ(levels.back(), c.isomax);
    const double step = (c.isomax - c.isomin) / static_cast<double>(c.count - 1);
    for (std::size_t q = 1; q < levels.size(); ++q) {
      // The last case runs downwards, from 0.5 to 0.1, so its step is negative and the tolerance
      // needs the absolute value.
      EXPECT_NEAR(levels[q] - levels[q - 1], step, 1e-12 * std::fabs(step)) << q;
    }
  }
}

TEST(IsosurfaceLevels, OneLevelLiesHalfwayAndACountBelowOneMeansTheEnds) {
  EXPECT_EQ(isosurface_levels(0.01, 0.3, 1), std::vector<double>{0.155});
  EXPECT_EQ(isosurface_levels(0.01, 0.3, 0), (std::vector<double>{0.01, 0.3}));
  EXPECT_EQ(isosurface_levels(0.01, 0.3, -3), (std::vector<double>{0.01, 0.3}));
}

TEST(IsosurfaceLevels, ASampleAtTheLevelCountsTowardsTheFartherExtreme) {
  // At 0.9 in 0 to 1 the farther extreme is 0, so the side is below. Halfway, at 0.5, the tie goes
  // to above.
  const struct {
    double level, minimum, maximum;
    LevelSide side;
  } cases[] = {{0.9, 0, 1, LevelSide::below}, {0.1, 0, 1, LevelSide::above}, {0.5, 0, 1, LevelSide::above},
               {1, 0, 1, LevelSide::below},   {0, 0, 1, LevelSide::above},   {-5, -10, 0, LevelSide::above},
               {-1, -10, 0, LevelSide::below}};
  for (const auto& c : cases) {
    EXPECT_EQ(level_side(c.level, c.minimum, c.maximum), c.side) << c.level << " in " << c.minimum << ".." << c.maximum;
  }
}

}  // namespace
}  // namespace nerovix
