/*
 * Checks the colour and covalent radius looked up by atomic number, the ball radius derived from
 * it, and the fallback for numbers without an element.
 */
#include "figures/colours/element_style.h"

#include <gtest/gtest.h>

using namespace nerovix;

// Radii are compared exactly, and a ball is drawn at half the covalent radius: 0.38 for carbon's
// 0.76.
TEST(ElementStyle, ColoursAndRadiiOfKnownElements) {
  const struct {
    long long z;
    Rgb8 colour;
    double radius;
  } cases[] = {{1, {0xFF, 0xFF, 0xFF}, 0.31},  {6, {0x90, 0x90, 0x90}, 0.76},  {8, {0xFF, 0x0D, 0x0D}, 0.66},
               {12, {0x8A, 0xFF, 0x00}, 1.41}, {26, {0xE0, 0x66, 0x33}, 1.32}, {79, {0xFF, 0xD1, 0x23}, 1.36},
               {96, {0x78, 0x5C, 0xE3}, 1.69}, {112, {0xFF, 0x14, 0x93}, 1.60}};
  for (const auto& c : cases) {
    const ElementStyle style = element_style(c.z);
    EXPECT_EQ(style.colour.r, c.colour.r) << c.z;
    EXPECT_EQ(style.colour.g, c.colour.g) << c.z;
    EXPECT_EQ(style.colour.b, c.colour.b) << c.z;
    EXPECT_EQ(style.covalent_radius, c.radius) << c.z;
    EXPECT_EQ(atom_ball_radius(c.z), c.radius / 2) << c.z;
  }
}

// 0 and 113 lie just outside the range 1 to 112, so they catch a lookup that is off by one.
TEST(ElementStyle, NumbersWithoutAnElementStillGetASphere) {
  for (const long long z : {0LL, -1LL, 113LL}) {
    const ElementStyle style = element_style(z);
    EXPECT_EQ(style.covalent_radius, 1.5) << z;
    EXPECT_EQ(style.colour.r, 0xA0) << z;
  }
}
