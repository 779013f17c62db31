// The parts a scene picture is drawn from: the colour bar's ticks and the
// surfaces' colours.
#include <gtest/gtest.h>

#include "figures/colours/colour_bar_ticks.h"
#include "figures/colours/surface_colours.h"

using namespace nerovix;

// The allowance limits steps, not ticks: from -1 to 1 with 4 allowed, the step is 2 / 4 = 0.5,
// which gives five ticks. From 0.01 to 0.3 with 7, 0.29 / 7 is about 0.041 and rounds up to 0.05.
TEST(ColourBarTicks, StepsOfOneTwoOrFiveKeepTheCountWithinTheAllowance) {
  struct Case {
    double cmin, cmax;
    long long most;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {0.01, 0.3, 7, {"0.05", "0.1", "0.15", "0.2", "0.25", "0.3"}},  // the page's colour bar of 5 levels
      {0.1, 0.9, 7, {"0.2", "0.4", "0.6", "0.8"}},
      {1, 3, 3, {"1", "2", "3"}},
      {-1, 1, 4, {"-1", "-0.5", "0", "0.5", "1"}},
      {0, 1e-4, 5, {"0", "2e-05", "4e-05", "6e-05", "8e-05", "0.0001"}},
      {0.3, 0.01, 7, {}},  // no axis
      {0, 1, 0, {}},
  };
  // The number of ticks is capped however large the allowance, so a huge one cannot exhaust
  // memory.
  EXPECT_LE(colour_bar_ticks(0, 1, 4'000'000'000'000LL).size(), 1001u) << "an absurd allowance";
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    for (const ColourBarTick& tick : colour_bar_ticks(c.cmin, c.cmax, c.most)) texts.push_back(tick.text);
    EXPECT_EQ(texts, c.texts) << c.cmin << " .. " << c.cmax << ", at most " << c.most;
  }
}

// Values outside 0.1 to 0.9 take the nearer end's colour.
TEST(SurfaceColour, FollowsTheViridisStopsAndHoldsItsEnds) {
  struct Case {
    double value;
    std::uint32_t hex;
  };
  for (const Case& c : {Case{0.1, 0x440154}, Case{0.9, 0xfde725}, Case{0.5, 0x21918c}, Case{-3, 0x440154},
                        Case{7, 0xfde725}}) {
    const RgbColour colour = surface_colour(c.value, 0.1, 0.9);
    const RgbColour expected = rgb_of_hex(c.hex);
    // The tolerance is needed at 0.5, which is the exact middle of the range, while the stop
    // #21918c sits slightly above it on the scale.
    EXPECT_NEAR(colour.red, expected.red, 0.01) << c.value;
    EXPECT_NEAR(colour.green, expected.green, 0.01) << c.value;
    EXPECT_NEAR(colour.blue, expected.blue, 0.01) << c.value;
  }
}
