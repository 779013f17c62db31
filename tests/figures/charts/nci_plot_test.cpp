#include "figures/charts/nci_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/failure.h"
#include "support/png_pixels.h"
#include "support/temp_dir.h"

namespace nerovix {
namespace {

TEST(NciPlot, OnlyThePointsWithinTheAxesAreCountedAndBinnedAndThePlotIsDrawn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Within: the first three (two share a bin); beyond: s too high, |ρ| at
  // the cut, NaN.
  const std::vector<double> s{0.3, 0.3, 1.0, 2.5, 0.4, nan, 0.2};
  const std::vector<double> signed_rho{-0.02, -0.02, 0.01, 0.0, 0.05, 0.0, nan};
  const testing::TempDir dir;
  const NciPlotCounts counts = write_nci_plot(dir.path() + "/p.png", {.title = "t"}, s, signed_rho);
  EXPECT_EQ(counts.drawn, 3u);
  EXPECT_EQ(counts.bins, 2u);
  const testing::PngPixels png = testing::read_png_file(dir.path() + "/p.png");
  EXPECT_GT(png.width, 500u);
  // The two shared points' bin, at 30 % of the x axis and 15 % up the y
  // axis (the plot's frame from (70, 46) over 460 × 340 points, two pixels
  // a point), in the blue-green of sign(λ₂)ρ = −0.02; the bins around it empty.
  const auto bin = png.at(2 * 208 + 1, 2 * 334 + 1);
  EXPECT_LT(bin.r, 40);
  EXPECT_GT(bin.g, bin.b);
  EXPECT_GT(bin.b, 40);
  EXPECT_EQ(png.at(2 * 212, 2 * 330), (testing::Rgb{255, 255, 255}));
}

TEST(NciPlot, AnotherEndingOrFieldsOfTwoLengthsFailAndWriteNothing) {
  const testing::TempDir dir;
  const std::vector<double> one{0.1}, two{0.1, 0.2};
  EXPECT_THROW(write_nci_plot(dir.path() + "/p.jpg", {}, one, one), Failure);
  EXPECT_THROW(write_nci_plot(dir.path() + "/p.svg", {}, one, two), Failure);
  EXPECT_TRUE(testing::names_in(dir.path()).empty());
}

}  // namespace
}  // namespace nerovix
