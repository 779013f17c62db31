/*
 * Writes one map of a positive and a negative Gaussian as SVG, PDF and PNG and reads the files
 * back. The SVG's paths are turned from page coordinates into Å through the map's layout and
 * compared with the analytic circle radii. The PDF is rendered by Poppler, and both pictures are
 * checked for size, ink and the blue of the lines. Requests that cannot be drawn must throw and
 * leave the directory empty.
 */
#include "figures/contour/contour_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "base/failure.h"
#include "support/png_pixels.h"
#include "support/run_program.h"
#include "support/svg_read_back.h"
#include "support/temp_dir.h"

namespace nerovix {
namespace {

using testing::TempDir;

constexpr double step = 0.1;  // Å
constexpr double sigma = 0.6;
// The centres lie 2.95 Å apart, so the blobs hardly disturb each other. At the nearest point of
// the widest circle, 0.93 Å out, the other Gaussian is about 0.0035, which shifts the line by some
// 0.005 Å, half the tolerance of step / 10.
const PlanePoint positive_centre{-1.5, 0.05};
const PlanePoint negative_centre{1.45, -0.1};

double gaussian(double u, double v, const PlanePoint& centre) {
  return std::exp(-((u - centre.u) * (u - centre.u) + (v - centre.v) * (v - centre.v)) / (2 * sigma * sigma));
}

// A positive Gaussian and a negative one on a grid of 0.1 Å from (-3, -2).
struct TwoBlobs {
  // The map's samples refer to this vector, so it has to live as long as the map and must not be
  // resized once the constructor has filled it.
  std::vector<double> values;
  ContourMap map;

  TwoBlobs() {
    const std::size_t columns = 61, rows = 41;
    for (std::size_t row = 0; row < rows; ++row) {
      for (std::size_t column = 0; column < columns; ++column) {
        // Column 60 lands on u = 3 and row 40 on v = 2, so the plane is centred on zero.
        const double u = -3 + step * static_cast<double>(column), v = -2 + step * static_cast<double>(row);
        values.push_back(gaussian(u, v, positive_centre) - gaussian(u, v, negative_centre));
      }
    }
    map.title = "two blobs";
    map.u_title = "x (Å)";
    map.v_title = "y (Å)";
    map.samples = {columns, rows, values};
    map.origin = {-3, -2};
    map.u_step = {step, 0};
    map.v_step = {0, step};
    map.levels = {{-0.6, true}, {-0.3, true}, {0.3, false}, {0.6, false}, {0.9, false}};
  }
};

// Inverts the Gaussian for a level's magnitude, which must lie above 0 and not exceed 1. With
// sigma 0.6 the magnitudes 0.9, 0.6 and 0.3 give about 0.28, 0.61 and 0.93 Å.
double radius_of(double level) { return sigma * std::sqrt(-2 * std::log(std::fabs(level))); }

TEST(ContourMap, TheSvgHoldsEachLevelsCircleAtItsRadiusTheNegativeOnesDashed) {
  const TwoBlobs blobs;
  const TempDir dir;
  const std::string file = dir.path() + "/blobs.svg";
  write_contour_map(file, blobs.map);
  const MapLayout layout = contour_map_layout(blobs.map);

  std::vector<double> solid, dashed;
  for (const testing::SvgPath& path : testing::read_svg_paths(file)) {
    // Picks the contour lines out of everything drawn on the page: unfilled, straight-sided paths
    // of at least 12 points. The counts asserted after the loop would show a line lost here or
    // another path let through.
    if (path.style_of("fill") != "none" || path.points.size() < 12 || path.curved) continue;
    // Back from the page to Å.
    std::vector<PlanePoint> points;
    // The page's y grows downwards and the map's v upwards, hence bottom - y but x - left.
    for (const auto& [x, y] : path.points) {
      points.push_back({layout.u_lowest + (x - layout.left) / layout.scale, layout.v_lowest + (layout.bottom - y) / layout.scale});
    }
    const bool is_dashed = !path.style_of("stroke-dasharray").empty();
    const PlanePoint& centre = is_dashed ? negative_centre : positive_centre;
    // The first point sets the radius and the others must agree with it, which proves a circle
    // before its level is known. The radii are matched to levels after the loop.
    const double radius = std::hypot(points[0].u - centre.u, points[0].v - centre.v);
    for (const PlanePoint& p : points) EXPECT_NEAR(std::hypot(p.u - centre.u, p.v - centre.v), radius, step / 10);
    EXPECT_TRUE(path.closed);
    (is_dashed ? dashed : solid).push_back(radius);
  }
  // Paths may come in any order, so the radii are sorted. The smallest circle belongs to the level
  // of largest magnitude, which is why 0.9 is expected first.
  std::sort(solid.begin(), solid.end());
  std::sort(dashed.begin(), dashed.end());
  ASSERT_EQ(solid.size(), 3u);
  ASSERT_EQ(dashed.size(), 2u);
  EXPECT_NEAR(solid[0], radius_of(0.9), step / 10);
  EXPECT_NEAR(solid[1], radius_of(0.6), step / 10);
  EXPECT_NEAR(solid[2], radius_of(0.3), step / 10);
  EXPECT_NEAR(dashed[0], radius_of(0.6), step / 10);
  EXPECT_NEAR(dashed[1], radius_of(0.3), step / 10);
}

// Pixels that are not white, and whether any is the lines' blue.
struct Ink {
  std::size_t pixels = 0;
  bool blue_line = false;
};
// One channel below 250 is enough to count as ink, which leaves out near-white pixels. Blue needs
// a strong blue channel with weak red and green, so grey or black text does not pass for a line.
Ink ink_of(const testing::PngPixels& png) {
  Ink ink;
  for (unsigned y = 0; y < png.height; ++y) {
    for (unsigned x = 0; x < png.width; ++x) {
      const testing::Rgb c = png.at(x, y);
      if (c.r < 250 || c.g < 250 || c.b < 250) ++ink.pixels;
      if (c.b > 120 && c.r < 80 && c.g < 100) ink.blue_line = true;
    }
  }
  return ink;
}

TEST(ContourMap, ThePdfOpensInPopplerAndThePngIsDrawn) {
  const TwoBlobs blobs;
  const TempDir dir;
  const MapLayout layout = contour_map_layout(blobs.map);

  write_contour_map(dir.path() + "/blobs.pdf", blobs.map);
  // At 72 dots per inch a pixel is one PDF point, so the picture's size can be compared with the
  // layout directly. The option -singlefile keeps a page number out of the output name read below.
  const auto poppler = testing::run_program("/usr/bin/pdftoppm", {"-png", "-r", "72", "-singlefile", dir.path() + "/blobs.pdf",
                                                                  dir.path() + "/from_pdf"});
  ASSERT_EQ(poppler.exit_status, 0) << poppler.err;
  const testing::PngPixels from_pdf = testing::read_png_file(dir.path() + "/from_pdf.png");
  EXPECT_NEAR(from_pdf.width, layout.width, 1.0);
  EXPECT_NEAR(from_pdf.height, layout.height, 1.0);

  write_contour_map(dir.path() + "/blobs.png", blobs.map);
  const testing::PngPixels png = testing::read_png_file(dir.path() + "/blobs.png");
  // The PNG has two pixels per layout unit, with a fraction rounded up.
  EXPECT_EQ(png.width, static_cast<unsigned>(std::ceil(2 * layout.width)));

  for (const testing::PngPixels* picture : {&from_pdf, &png}) {
    const Ink ink = ink_of(*picture);
    // At least one pixel in a hundred must be inked, so a blank picture fails.
    EXPECT_GT(ink.pixels, picture->width * picture->height / 100);
    EXPECT_TRUE(ink.blue_line);
  }
}

TEST(ContourMap, AnotherEndingOrAPlaneTooSmallFailsNamingTheFileAndWritesNothing) {
  const TwoBlobs blobs;
  const TempDir dir;
  const std::string text = dir.path() + "/blobs.txt";
  try {
    write_contour_map(text, blobs.map);
    // Reached when nothing was thrown; it records the failure and lets the remaining checks run.
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find(text), std::string::npos) << failure.what();
  }
  ContourMap line = blobs.map;
  // A single row of 61 samples has no cells for a line to cross.
  line.samples = {61, 1, std::span<const double>(blobs.values.data(), 61)};
  EXPECT_THROW(write_contour_map(dir.path() + "/line.svg", line), Failure);
  // Checked after both attempts, so it covers the refused ending and the refused plane alike.
  EXPECT_TRUE(testing::names_in(dir.path()).empty());
}

}  // namespace
}  // namespace nerovix
