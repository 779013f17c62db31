// The profile along z: fields whose plane averages and integrals are known
// exactly, the CSV text read back, and the chart's traces.
#include "figures/charts/density_profile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/text_lines.h"
#include "support/failure_of.h"
#include "support/sampled_volume.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::sampled_volume;

namespace {

// x -5 .. 5 Å by 0.1, y -4 .. 4 Å by 0.08: 101 x 101 samples.
const PlotWindow window{.xmi = -5.0, .xma = 5.0, .x_inc = 0.1, .ymi = -4.0, .yma = 4.0, .y_inc = 0.08};
// The window's 10 by 8 angstrom sides, each converted to bohr before multiplying, since plane
// integrals are taken over bohr².
const double area = (10.0 / bohr_to_ang) * (8.0 / bohr_to_ang);

// Multiplies the step by k instead of adding it repeatedly, so rounding does not build up: 21
// heights from -3.779 by 0.3779 end at 3.779 to within the last digits.
std::vector<double> heights(std::size_t count, double first, double step) {
  std::vector<double> z;
  for (std::size_t k = 0; k < count; ++k) z.push_back(first + step * static_cast<double>(k));
  return z;
}

}  // namespace

// Each field depends on z alone, which makes the plane averages the field itself and the running
// integral a formula that can be written down. The cases cover both signs, a zero crossing and
// uneven spacing.
TEST(DensityProfile, FieldsWithKnownIntegralsGiveThemToTheLastDigits) {
  struct Case {
    const char* name;
    double a, b;  // the field a + b z, z in bohr
    std::vector<double> z;
  };
  const Case cases[] = {
      {"a constant", 0.1, 0.0, heights(21, -3.779, 0.3779)},
      {"a negative constant", -2.5e-3, 0.0, heights(11, 0.0, 0.25)},
      {"a ramp through zero", 0.0, 0.2, heights(21, -2.0, 0.2)},
      {"a ramp on uneven heights", 1.5, -0.3, {-1.0, -0.5, 0.25, 0.5, 2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> values;
    // Adds one whole layer at a time, matching a grid whose layers follow each other in memory;
    // within a layer all 101 * 101 values are equal, so their order does not matter.
    for (const double z : c.z) values.insert(values.end(), 101 * 101, c.a + c.b * z);
    const VolumeGrid grid{101, 101, static_cast<long long>(c.z.size()), values};
    const DensityProfile p = density_profile(grid, c.z, window);
    EXPECT_DOUBLE_EQ(p.area_bohr2, area);
    ASSERT_EQ(p.mean.size(), c.z.size());
    for (std::size_t k = 0; k < c.z.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(p.distance_bohr[k], c.z[k]);
      EXPECT_EQ(p.distance_angstrom[k], c.z[k] * bohr_to_ang);
      // Exact equality leaves no room for rounding built up while summing 10201 equal samples, so
      // a change to the summation can break this line even when the result looks right.
      EXPECT_EQ(p.mean[k], c.a + c.b * c.z[k]) << "a plane of one value averages to it";
      EXPECT_EQ(p.plane_integral[k], p.mean[k] * area);
      // The trapezoid rule is exact for a linear field.
      const double z0 = c.z.front();
      // The integral of a + b z from the first height. For the uneven ramp at its last height this
      // is 1.5 * 3 - 0.3 * (4 - 1) / 2 = 4.05, times the area.
      const double integral = area * (c.a * (c.z[k] - z0) + c.b * (c.z[k] * c.z[k] - z0 * z0) / 2);
      // The tolerance grows with the area and the coefficients, so it stays relative to the size
      // of the field and does not loosen for the small constant.
      EXPECT_NEAR(p.cumulative[k], integral, 1e-13 * area * (std::fabs(c.a) + std::fabs(c.b)) * 4);
    }
    // Nothing lies below the first plane, so the running integral starts at exactly zero.
    EXPECT_EQ(p.cumulative.front(), 0.0);
  }
}

TEST(DensityProfile, MeanIsOfTheWholePlaneAndKeepsLayersApart) {
  // x + 2y + 100 z over a grid of 4 x 3: the mean of x (0..3) is 1.5, of y
  // (0..2) 1, so layer k averages 3.5 + 100 k.
  const auto volume = sampled_volume(4, 3, 3, [](double x, double y, double z) { return x + 2 * y + 100 * z; });
  const DensityProfile p = density_profile(volume.grid, std::vector<double>{0.0, 1.0, 3.0}, window);
  EXPECT_EQ(p.mean, (std::vector<double>{3.5, 103.5, 203.5}));
  // Trapezoids over steps of 1 and 2 bohr: 53.5 + 307 = 360.5, times the area. The unequal steps
  // show that the actual heights are used, not a constant spacing.
  EXPECT_DOUBLE_EQ(p.cumulative[2], area * ((3.5 + 103.5) / 2 + 2 * (103.5 + 203.5) / 2));
}

// Two heights cannot place three layers; the call must fail with both counts in its message rather
// than profile the layers it has heights for.
TEST(DensityProfile, HeightsMustBeOnePerLayer) {
  const auto volume = sampled_volume(2, 2, 3, [](double, double, double) { return 1.0; });
  EXPECT_EQ(failure_of([&] { density_profile(volume.grid, std::vector<double>{0.0, 1.0}, window); }),
            "profile: 2 slice heights for a volume of 3 layers");
}

// The 1/7 in the field gives values without a short decimal form, so the rows read back equal only
// if the text carries enough digits.
TEST(ProfileCsv, HeaderColumnsAndRowsReadBackExactly) {
  const auto volume = sampled_volume(3, 2, 3, [](double x, double y, double z) { return 1.0 / 7 + x - y * z; });
  const std::vector<double> z{-3.779, -1.1, 0.3779};
  const DensityProfile p = density_profile(volume.grid, z, window);
  const std::string text = profile_csv(p, window_profile_about(window, p.area_bohr2, "SURFRHOO of AB minus A"));
  const auto lines = split_lines(text);
  // One line about the profile, one of column names and three rows.
  ASSERT_EQ(lines.size(), 5u) << text;
  EXPECT_TRUE(lines[0].starts_with("# SURFRHOO of AB minus A over the plot window x -5.0 to 5.0 angstrom, y -4.0 to "
                                   "4.0 angstrom (area "))
      << lines[0];
  EXPECT_NE(lines[0].find("per bohr"), std::string_view::npos);
  EXPECT_NE(lines[0].find("in electrons for a density"), std::string_view::npos);
  EXPECT_EQ(lines[1], "z_ANGSTROM,z_BOHR,mean,plane_integral,cumulative");
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    std::vector<double> row;
    std::string_view rest = lines[2 + k];
    // Cuts the row at each comma; the last field has none after it and is added after the loop.
    for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest.remove_prefix(comma + 1)) {
      row.push_back(*parse_number(rest.substr(0, comma)));
    }
    row.push_back(*parse_number(rest));
    // Compared without a tolerance and in the header's column order, so both lost digits and
    // swapped columns fail here.
    EXPECT_EQ(row, (std::vector<double>{p.distance_angstrom[k], p.distance_bohr[k], p.mean[k], p.plane_integral[k],
                                        p.cumulative[k]}));
  }
  EXPECT_EQ(lines[2].substr(0, lines[2].find(',')), "-1.9997606701657")
      << "shortest digits of -3.779 bohr in angstrom";
}

// The layer means are -1, 0 and 1, and the cumulative values 0, -0.5 and 0 times the area, so the
// two curves cannot be mistaken for each other.
TEST(ProfileChart, MeanOnTheLeftCumulativeOnTheRightAgainstZInAngstrom) {
  const auto volume = sampled_volume(2, 2, 3, [](double, double, double z) { return z - 1; });
  const DensityProfile p = density_profile(volume.grid, std::vector<double>{0.0, 1.0, 2.0}, window);
  const PlotlyFigure chart = profile_chart(p, "SURFRHOO of AB");
  ASSERT_EQ(chart.data.size(), 2u);
  EXPECT_EQ(chart.data[0]["name"], "mean");
  EXPECT_EQ(chart.data[0]["y"].get<std::vector<double>>(), p.mean);
  EXPECT_EQ(chart.data[0]["yaxis"], "y");
  EXPECT_EQ(chart.data[1]["name"], "cumulative");
  EXPECT_EQ(chart.data[1]["y"].get<std::vector<double>>(), p.cumulative);
  EXPECT_EQ(chart.data[1]["yaxis"], "y2");
  // The heights go in as bohr, but both traces must be drawn against the converted distances.
  for (const auto& trace : chart.data) EXPECT_EQ(trace["x"].get<std::vector<double>>(), p.distance_angstrom);
  EXPECT_EQ(chart.layout["yaxis2"]["overlaying"], "y");
  EXPECT_EQ(chart.layout["yaxis2"]["side"], "right");
  EXPECT_EQ(chart.layout["title"]["text"], "SURFRHOO of AB");
}

// A mean linear in the distance averages to itself over any window inside
// the planes; at the ends the window is cut to the planes it covers, so the
// first plane's average is that of the half window above it.
TEST(MacroscopicAverage, AWindowInsideKeepsALinearMeanAndIsCutAtTheEnds) {
  // The planes are unevenly spaced, so averaging the plane values with equal weights would miss
  // the expected results.
  const std::vector<double> d{0.0, 0.5, 1.5, 2.0, 3.0, 4.5, 5.0};
  std::vector<double> values;
  for (const double z : d) values.insert(values.end(), 4, 2.0 + 3.0 * z);
  DensityProfile p = plane_profile(values, {2, 2, 7}, {"c", 2, d, 1.0});
  add_macroscopic_average(p, 2.0);
  ASSERT_EQ(p.macroscopic.size(), d.size());
  // The window of 2 around the plane at 2.0 spans 1 to 3. Its lower edge falls between the planes
  // at 0.5 and 1.5, so the mean has to be interpolated there.
  EXPECT_NEAR(p.macroscopic[3], p.mean[3], 1e-14);
  EXPECT_NEAR(p.macroscopic[0], 2.0 + 3.0 * 0.5, 1e-14) << "the window [0, 1] of [-1, 1]";
  EXPECT_NEAR(p.macroscopic[6], 2.0 + 3.0 * 4.5, 1e-14) << "the window [4, 5] of [4, 6]";
  // A window of no length has nothing to average over, so it is refused.
  EXPECT_EQ(failure_of([&] { add_macroscopic_average(p, 0.0); }),
            "profile: the window of the macroscopic average is 0.0 angstrom; it must be a positive length");
}

// The planes of a grid along its first and second axes, not only its layers.
TEST(PlaneProfile, PlanesAlongEveryAxisAverageTheirOwnValues) {
  // The first index runs fastest. Hundreds, tens and units each belong to one axis, so a mix-up of
  // axes shows in the digits of the mean.
  std::vector<double> values;
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 2; ++i) values.push_back(100.0 * i + 10.0 * j + k);
    }
  }
  const struct {
    std::size_t axis;
    // Along the first axis, for example, plane 0 averages 10 * 1 + 1.5 = 11.5 over the other two
    // indices, and plane 1 adds 100.
    std::vector<double> mean;
  } cases[] = {{0, {11.5, 111.5}}, {1, {51.5, 61.5, 71.5}}, {2, {60.0, 61.0, 62.0, 63.0}}};
  for (const auto& c : cases) {
    // One distance per plane, so the count follows the axis: 2, 3 or 4.
    std::vector<double> d(c.mean.size());
    for (std::size_t n = 0; n < d.size(); ++n) d[n] = static_cast<double>(n);
    EXPECT_EQ(plane_profile(values, {2, 3, 4}, {"a", c.axis, d, 2.0}).mean, c.mean) << c.axis;
  }
}
