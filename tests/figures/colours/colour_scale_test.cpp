/*
 * Checks the Viridis colours at, between and beyond their stops, and the conversion from sRGB to
 * linear light.
 */
#include "figures/colours/colour_scale.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nerovix;

TEST(ColourScale, ViridisAtItsStopsBetweenThemAndBeyond) {
  // Fractions below 0 and NaN take the first colour, those above 1 the last. The inner stops sit
  // at 16/255 and 128/255.
  const struct {
    double fraction;
    Rgb colour;
  } cases[] = {
      {0.0, {0x44 / 255.0, 0x01 / 255.0, 0x54 / 255.0}},
      {-1.0, {0x44 / 255.0, 0x01 / 255.0, 0x54 / 255.0}},
      {NAN, {0x44 / 255.0, 0x01 / 255.0, 0x54 / 255.0}},
      {1.0, {0xfd / 255.0, 0xe7 / 255.0, 0x25 / 255.0}},
      {2.0, {0xfd / 255.0, 0xe7 / 255.0, 0x25 / 255.0}},
      {0.5019607843137255, {0x21 / 255.0, 0x91 / 255.0, 0x8c / 255.0}},
      // Halfway between the first two stops, #440154 and #48186a.
      {0.06274509803921569 / 2, {(0x44 + 0x48) / 2 / 255.0, (0x01 + 0x18) / 2.0 / 255.0, (0x54 + 0x6a) / 2 / 255.0}},
  };
  for (const auto& c : cases) {
    const Rgb colour = viridis_colour(c.fraction);
    EXPECT_NEAR(colour.r, c.colour.r, 1e-12) << c.fraction;
    EXPECT_NEAR(colour.g, c.colour.g, 1e-12) << c.fraction;
    EXPECT_NEAR(colour.b, c.colour.b, 1e-12) << c.fraction;
  }
}

// 0.04 lies on the curve's straight part near black, which divides by 12.92; 0.5 lies on its power
// part.
TEST(ColourScale, LinearLightOfSrgb) {
  EXPECT_EQ(linear_from_srgb(0.0), 0.0);
  EXPECT_DOUBLE_EQ(linear_from_srgb(1.0), 1.0);
  EXPECT_DOUBLE_EQ(linear_from_srgb(0.04), 0.04 / 12.92);
  EXPECT_NEAR(linear_from_srgb(0.5), 0.21404114048223255, 1e-15);
}
