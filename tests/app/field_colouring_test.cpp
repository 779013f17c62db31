// `view DENSITY --colour-by ESP` and `view DENSITY --nci` as a user runs them
// on psi4's cubes, the glTF scene read back as its users' tools read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "support/glb_read_back.h"
#include "support/page_json.h"
#include "support/png_pixels.h"
#include "support/psi4_density.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/vti_read_back.h"

using namespace nerovix::testing;

namespace {

// Runs the viewer on psi4 cubes and judges the colouring from its output files, not from its
// internals. view_of builds the arguments, and after a successful run vertices_of turns a named
// glTF node into positions with sRGB colours. The tests then pick vertices by their place relative
// to known atoms and compare channels, or turn the colour back into a field value with
// interaction_value. The exit status is asserted before an output is read, and counts of the
// vertices picked keep a loop from passing because it checked nothing. Refusal tests look at the
// status, the message and an empty output directory.
std::vector<std::string> view_of(const std::string& file, double level, std::vector<std::string> more) {
  // std::to_string writes six decimals, so 0.001 is passed as "0.001000", while the scene's node
  // is still looked up as "surface 0.001". A level below 0.0000005 would be passed as zero.
  const std::string text = std::to_string(level);
  // One isosurface with the same minimum and maximum pins the surface to exactly this level.
  std::vector<std::string> arguments = {"view", file, "--isosurfaces", "1", "--opacity", "1", "--min", text,
                                        "--max", text, "--no-show"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// glTF stores vertex colours as linear light, but the colour scale is stepped in sRGB. Linear
// 0.214 becomes about 0.5 here; without this, interaction_value would read the green channel
// wrongly. Plain red against blue comparisons would survive, since the curve only rises.
double srgb_from_linear(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Positions are in Å, in the same frame as the atom coordinates the tests quote; channels run from
// 0 to 1.
struct Vertex {
  double x, y, z;
  double r, g, b;  // sRGB
};

std::vector<Vertex> vertices_of(const GlbReadBack& back, const std::string& node) {
  const auto& positions = back.mesh_values(node, "POSITION");
  const auto& colours = back.mesh_values(node, "COLOR_0");
  std::vector<Vertex> vertices;
  // Both arrays are flat with a stride of three, so the colours must be RGB without alpha to stay
  // in step with the positions. The shorter array ends the loop, and a mismatch shows only as
  // fewer vertices, which is why callers check how many they got.
  for (std::size_t n = 0; n + 2 < positions.size() && n + 2 < colours.size(); n += 3) {
    vertices.push_back({positions[n], positions[n + 1], positions[n + 2], srgb_from_linear(colours[n]),
                        srgb_from_linear(colours[n + 1]), srgb_from_linear(colours[n + 2])});
  }
  return vertices;
}

double distance(const Vertex& v, double x, double y, double z) { return std::hypot(v.x - x, v.y - y, v.z - z); }

TEST(FieldColouring, WatersPotentialOnItsDensitySurfaceIsNegativeByTheOxygenAndPositiveByTheHydrogens) {
  const TempDir dir;
  const Psi4DensityAndPotential cubes = psi4_density_and_potential(psi4_water(), 0.2);
  const std::string glb = dir.path() + "/esp.glb";
  const auto result = run_program(viewer_program(), view_of(cubes.density, 0.001, {"--colour-by", cubes.potential, "--glb", glb}));
  ASSERT_EQ(result.exit_status, 0) << result.err;

  const GlbReadBack back = read_back_glb(glb);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  const std::vector<Vertex> vertices = vertices_of(back, "surface 0.001");
  ASSERT_GT(vertices.size(), 500u);
  // Water (Å): O at (0, 0.1173, 0), H at (±0.7572, −0.4692, 0). Beyond the
  // oxygen, away from the hydrogens, the potential is negative (red); beyond
  // each hydrogen positive (blue).
  std::size_t by_oxygen = 0, by_hydrogen = 0;
  for (const Vertex& v : vertices) {
    // This keeps the cap at least 0.78 Å above the oxygen (0.9 − 0.1173), on the side facing away
    // from the hydrogens.
    if (v.y > 0.9) {
      ++by_oxygen;
      EXPECT_GT(v.r, v.b) << v.x << " " << v.y << " " << v.z;
    }
    for (const double side : {-1.0, 1.0}) {
      // Multiplying by side mirrors the test: for −1 it asks for x below −0.9, for +1 above 0.9.
      // Together with the y limit this leaves only the surface outside each hydrogen, away from
      // the oxygen's influence.
      if (distance(v, side * 0.7572, -0.4692, 0) < 1.25 && side * v.x > 0.9 && v.y < -0.6) {
        ++by_hydrogen;
        EXPECT_GT(v.b, v.r) << v.x << " " << v.y << " " << v.z;
      }
    }
  }
  EXPECT_GT(by_oxygen, 50u);
  EXPECT_GT(by_hydrogen, 50u);
}

// The picture, seen from beyond the oxygen along y (the molecule's plane
// facing the camera's side, as the glTF test's regions): the surface's
// middle, in front of the oxygen, is red; its left and right ends, beyond
// the hydrogens, blue; and the colour bar runs from red up to blue.
TEST(FieldColouring, WatersPotentialInThePictureIsRedByTheOxygenAndBlueByTheHydrogens) {
  const TempDir dir;
  const Psi4DensityAndPotential cubes = psi4_density_and_potential(psi4_water(), 0.2);
  const std::string png = dir.path() + "/esp.png";
  const auto result = run_program(viewer_program(), view_of(cubes.density, 0.001,
                                                            {"--colour-by", cubes.potential, "--png", png, "--size",
                                                             "600,450", "--samples", "1", "--camera", "0,20,0"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const PngPixels picture = read_png_file(png);
  ASSERT_EQ(picture.width, 600u);
  // White, grey and the green middle of the scale have nearly equal red and blue, so neither test
  // counts them; (200, 150, 150) counts as red by 50.
  const auto red = [](const Rgb& c) { return c.r - c.b > 40; };
  const auto blue = [](const Rgb& c) { return c.b - c.r > 40; };
  // The surface: the coloured pixels left of the colour bar.
  unsigned left = picture.width, right = 0;
  const unsigned plot_right = picture.width * 3 / 4;
  for (unsigned y = 0; y < picture.height; ++y) {
    for (unsigned x = 0; x < plot_right; ++x) {
      const Rgb c = picture.at(x, y);
      if (red(c) || blue(c)) left = std::min(left, x), right = std::max(right, x);
    }
  }
  // With no coloured pixel, left stays 600 and right 0, so this fails. It also makes the span over
  // 60 pixels, so a tenth of it is never empty.
  ASSERT_LT(left + 60, right);
  const unsigned span = right - left;
  std::size_t middle_red = 0, middle_blue = 0, ends_red = 0, ends_blue = 0;
  for (unsigned y = 0; y < picture.height; ++y) {
    for (unsigned x = left; x <= right; ++x) {
      const Rgb c = picture.at(x, y);
      // The ends are the outer tenths and the middle is the central fifth. For left 100 and right
      // 400, the ends are x below 130 or above 370, and the middle lies between 220 and 280.
      const bool end = x < left + span / 10 || x > right - span / 10;
      const bool middle = x > left + span * 2 / 5 && x < right - span * 2 / 5;
      if (end) ends_red += red(c), ends_blue += blue(c);
      if (middle) middle_red += red(c), middle_blue += blue(c);
    }
  }
  // The comparison is strict, so a middle with no coloured pixels at all fails too.
  EXPECT_GT(middle_red, 4 * middle_blue) << middle_red << " red, " << middle_blue << " blue in the middle";
  EXPECT_GT(ends_blue, 4 * ends_red) << ends_blue << " blue, " << ends_red << " red at the ends";
  // The bar: its column right of the surface, red at the foot, blue at the top.
  std::vector<Rgb> bar;
  for (unsigned x = plot_right; x < picture.width && bar.empty(); ++x) {
    std::vector<Rgb> column;
    for (unsigned y = 0; y < picture.height; ++y) {
      const Rgb c = picture.at(x, y);
      if (red(c) || blue(c)) column.push_back(c);
    }
    // Only a column coloured over more than half the picture's height counts as the bar, so small
    // coloured marks are passed over. The first such column ends the search.
    if (column.size() > picture.height / 2) bar = column;
  }
  ASSERT_FALSE(bar.empty()) << "no colour bar of the potential";
  // Pixels were collected from row 0 downwards, so front is the top of the bar and back its foot.
  EXPECT_TRUE(blue(bar.front()) && red(bar.back()));
}

TEST(FieldColouring, ASecondVolumeOnAnotherGridIsRefusedNamingWhatDiffersAndNothingIsWritten) {
  const TempDir dir;
  const std::string density = psi4_density_cube(psi4_water(), 0.2);
  // The same molecule at half the spacing: only the grid differs, so only the grid can be the
  // reason for refusal.
  const std::string other = psi4_density_cube(psi4_water(), 0.1);
  const std::string glb = dir.path() + "/esp.glb";
  const auto result = run_program(viewer_program(), view_of(density, 0.001, {"--colour-by", other, "--glb", glb}));
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find(other + " (--colour-by): not the grid of " + density + ": its points are"), std::string::npos)
      << result.err;
  EXPECT_TRUE(names_in(dir.path()).empty());
}

// sign(λ₂)ρ back from a colour of the blue–green–red scale over −0.05 to 0.05.
double interaction_value(const Vertex& v) {
  // Green rises from 0 to 1 on the blue half and falls back on the red half, so it gives the
  // distance from the nearer end, and blue against red tells which half. Green 0.4 with more blue
  // is fraction 0.2, or −0.03; with more red it is 0.8, or 0.03. Results stay within ±0.05, so
  // stronger values cannot be told from the ends.
  const double fraction = v.b > v.r ? v.g / 2 : 1 - v.g / 2;
  return -0.05 + 0.1 * fraction;
}

TEST(FieldColouring, TheWaterDimersHydrogenBondIsOneBlueSurfaceBetweenTheMolecules) {
  const TempDir dir;
  const std::string density = psi4_density_cube(psi4_water_dimer(), 0.1);
  const std::string glb = dir.path() + "/nci.glb";
  const std::string plot = dir.path() + "/nci.png";
  const std::string vti = dir.path() + "/nci.vti";
  const auto result = run_program(viewer_program(), view_of(density, 0.01, {"--nci", "--glb", glb, "--nci-plot", plot, "--vti", vti}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const GlbReadBack back = read_back_glb(glb);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  // The donor's H at (−0.600, 0.041, 0) Å, the acceptor's O at (1.351, 0.111, 0).
  std::vector<double> between;
  for (const Vertex& v : vertices_of(back, "NCI surface s = 0.5")) {
    // The box stops about 0.4 Å short of both the hydrogen and the oxygen, leaving out surface
    // that belongs to the molecules themselves.
    if (v.x > -0.2 && v.x < 0.9 && std::fabs(v.y) < 0.8 && std::fabs(v.z) < 0.8) between.push_back(interaction_value(v));
  }
  ASSERT_GT(between.size(), 30u);
  std::sort(between.begin(), between.end());
  // The 10th and 90th percentiles must lie in the hydrogen bond's range, so a few stray vertices
  // at the rim do not decide the result. With 50 values these are the sorted entries 5 and 45.
  EXPECT_GE(between[between.size() / 10], -0.04);
  EXPECT_LE(between[between.size() * 9 / 10], -0.01);
  EXPECT_TRUE(std::filesystem::exists(plot));

  // VTK reads both fields beside the density: s falls to zero at the bond's
  // critical point, where sign(λ₂)ρ is the bond's; the faces are left out.
  const VtiReadBack image = read_back_vti(vti);
  ASSERT_TRUE(image.read);
  ASSERT_EQ(image.array_order, (std::vector<std::string>{"water-dimer-cc-pvdz-0.1", "s", "sign_lambda2_rho"}));
  const auto& s = image.point_arrays.at("s").values;
  const auto& signed_rho = image.point_arrays.at("sign_lambda2_rho").values;
  double lowest_s = 1e9;
  for (std::size_t n = 0; n < s.size(); ++n) {
    // The window keeps out the covalent bonds, whose critical points also bring s to zero but at
    // far higher density. NaN fails both comparisons, so the face points drop out. If nothing
    // matches, lowest_s stays at 1e9 and the check below fails.
    if (signed_rho[n] > -0.04 && signed_rho[n] < -0.01) lowest_s = std::min(lowest_s, s[n]);
  }
  EXPECT_LT(lowest_s, 0.1);
  // The first and last points are opposite corners of the grid, so both lie on faces.
  EXPECT_TRUE(std::isnan(s.front()) && std::isnan(signed_rho.back()));
}

TEST(FieldColouring, BenzenesRingCentreIsRed) {
  const TempDir dir;
  const std::string density = psi4_density_cube(psi4_benzene(), 0.1);
  const std::string glb = dir.path() + "/nci.glb";
  const auto result = run_program(viewer_program(), view_of(density, 0.01, {"--nci", "--glb", glb}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const GlbReadBack back = read_back_glb(glb);
  ASSERT_TRUE(back.read);
  std::size_t centre = 0;
  for (const Vertex& v : vertices_of(back, "NCI surface s = 0.5")) {
    // The ring lies in the xy plane about the origin; only a cylinder of radius 0.6 Å and
    // half-height 0.6 Å round its centre is kept.
    if (std::hypot(v.x, v.y) > 0.6 || std::fabs(v.z) > 0.6) continue;
    ++centre;
    // A value above 0.005 needs a fraction above 0.55, that is the red half with green below 0.9,
    // so plain green does not pass.
    EXPECT_GT(interaction_value(v), 0.005) << v.x << " " << v.y << " " << v.z;
  }
  EXPECT_GT(centre, 20u);
}

TEST(FieldColouring, ItsOptionsAreRefusedWhereTheyDoNotApply) {
  const TempDir dir;
  const std::string density = psi4_density_cube(psi4_water(), 0.2);
  struct Case {
    std::vector<std::string> options;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"--nci", "--colour-by", density}, "give one of them"},
      {{"--colour-min", "-0.1"}, "needs --colour-by or --nci"},
      {{"--nci-s", "0.3"}, "needs --nci"},
      {{"--nci", "--nci-rho", "0"}, "above 0"},
      {{"--nci", "--nci-plot", dir.path() + "/p.txt"}, "p.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const auto result = run_program(viewer_program(), view_of(density, 0.01, c.options));
    // Misused options exit with 2; the volume found unsuitable below, whose options are valid,
    // exits with 1.
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
  }
  // A potential, with both signs, is no density to take s of.
  const std::string potential = psi4_density_and_potential(psi4_water(), 0.2).potential;
  const auto result = run_program(viewer_program(), view_of(potential, 0.01, {"--nci", "--glb", dir.path() + "/p.glb"}));
  EXPECT_EQ(result.exit_status, 1);
  // The text ends at the minus sign, which requires a negative minimum to be reported without
  // fixing its digits.
  EXPECT_NE(result.err.find(potential + ": --nci needs an electron density, and this volume holds values from -"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(names_in(dir.path()).empty());
}

}  // namespace
