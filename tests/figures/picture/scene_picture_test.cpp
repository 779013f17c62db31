#include "figures/picture/scene_picture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/failure.h"
#include "figures/colours/element_style.h"
#include "figures/meshes/isosurface_levels.h"
#include "figures/colours/surface_colours.h"
#include "support/png_pixels.h"
#include "support/sampled_volume.h"

using namespace nerovix;
using nerovix::testing::PngPixels;
using nerovix::testing::Rgb;
using nerovix::testing::SampledVolume;
using nerovix::testing::decode_png;
using nerovix::testing::sampled_volume;

namespace {

// Grid units as Å: one step along every axis is 1 Å, the box as long as the
// grid counts.
PlotWindow window_of(long long nptx, long long npty, long long layers) {
  return {.xmi = 0, .xma = double(nptx), .ymi = 0, .yma = double(npty), .zmi = 0, .zma = double(layers),
          .delta_z = double(layers), .dim_x_bohr = double(nptx), .dim_y_bohr = double(npty)};
}

SceneSettings settings_of(long long layers, long long qtd, double min_iso, double max_iso) {
  SceneSettings s;
  s.title_name = "picture";
  s.surf = "SURFRHOO";
  s.n_planos = layers - 1;
  s.qtd = qtd;
  s.opac = 1;
  s.min_iso = min_iso;
  s.max_iso = max_iso;
  return s;
}

// Quick pictures: one ray per pixel, no ambient occlusion.
PictureSettings quick(int width, int height) {
  PictureSettings p;
  p.width = width;
  p.height = height;
  p.antialiasing_samples = 0;
  p.occlusion_samples = 0;
  p.threads = 2;
  return p;
}

// Nested shells around a centre on the volume's last row (y = 20), so the
// box cuts them open towards the page's camera (along y): seen from there,
// each level shows as a ring inside the one below.
struct OpenShells {
  SampledVolume volume = sampled_volume(41, 21, 41, [](double x, double y, double z) {
    return std::exp(-((x - 20) * (x - 20) + (y - 20) * (y - 20) + (z - 20) * (z - 20)) / 100);
  });
  PlotWindow window = window_of(41, 21, 41);
  SceneSettings settings = settings_of(41, 5, 0.1, 0.9);
};

// The colour with its brightness divided out: lighting scales a surface's
// colour, and this is what stays.
struct Chroma {
  double r, g, b;
};
Chroma chroma_of(double r, double g, double b) {
  const double sum = r + g + b;
  return sum > 0 ? Chroma{r / sum, g / sum, b / sum} : Chroma{1.0 / 3, 1.0 / 3, 1.0 / 3};
}
Chroma chroma_of(const Rgb& c) { return chroma_of(c.r, c.g, c.b); }
Chroma chroma_of(const RgbColour& c) { return chroma_of(c.red, c.green, c.blue); }
double distance(const Chroma& a, const Chroma& b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

bool near(const Rgb& pixel, const RgbColour& colour, int tolerance) {
  return std::abs(pixel.r - std::lround(colour.red * 255)) <= tolerance &&
         std::abs(pixel.g - std::lround(colour.green * 255)) <= tolerance &&
         std::abs(pixel.b - std::lround(colour.blue * 255)) <= tolerance;
}

// Pixels of `picture` inside `box` that differ from `background`.
struct Spot {
  double count = 0, x = 0, y = 0;  // how many, and their centre
};
Spot spot_of(const PngPixels& picture, const PixelBox& box, const std::function<bool(const Rgb&)>& belongs) {
  Spot spot;
  for (unsigned y = static_cast<unsigned>(std::max(0.0, box.top)); y < std::min<double>(picture.height, box.bottom); ++y) {
    for (unsigned x = static_cast<unsigned>(std::max(0.0, box.left)); x < std::min<double>(picture.width, box.right); ++x) {
      if (!belongs(picture.at(x, y))) continue;
      spot.count += 1;
      spot.x += x + 0.5;
      spot.y += y + 0.5;
    }
  }
  if (spot.count > 0) {
    spot.x /= spot.count;
    spot.y /= spot.count;
  }
  return spot;
}

RgbColour element_colour(long long z) {
  const Rgb8 c = element_style(z).colour;
  return rgb_of_bytes(c.r, c.g, c.b);
}

// The plotting area left of the colour bar, where the scene is drawn.
PixelBox scene_area(const ScenePictureLayout& layout) {
  return {layout.plot_area.left, layout.plot_area.top, layout.colour_bar.left - 2, layout.plot_area.bottom};
}

Table atom_table(const std::vector<long long>& labels, const std::vector<double>& elements,
                 const std::vector<Point3>& positions) {
  Table atoms(labels);
  NumberColumn x, y, z;
  for (const Point3& p : positions) {
    x.push_back(p.x);
    y.push_back(p.y);
    z.push_back(p.z);
  }
  atoms.add_column("ELEMENT", NumberColumn(elements.begin(), elements.end()));
  for (const auto& [name, column] : {std::pair{"x", x}, std::pair{"y", y}, std::pair{"z", z}}) {
    atoms.add_column(std::string(name) + "_ANGSTROM", column);
    atoms.add_column(std::string("pt_atom_") + name, column);
  }
  return atoms;
}

}  // namespace

TEST(ScenePicture, HasTheAskedSizeIsNotBlankAndStandsOnTheAskedBackground) {
  const OpenShells shells;
  struct Case {
    int width, height;
    bool dark;
    Rgb background;
  };
  for (const Case& c : {Case{400, 300, false, {255, 255, 255}}, Case{301, 157, false, {255, 255, 255}},
                        Case{160, 420, true, {0, 0, 0}}}) {
    SceneSettings s = shells.settings;
    s.bcg_color = c.dark;
    const PngPixels picture =
        decode_png(scene_picture_png(shells.volume.grid, s, shells.window, {}, quick(c.width, c.height)));
    ASSERT_EQ(picture.width, unsigned(c.width));
    ASSERT_EQ(picture.height, unsigned(c.height));
    // The corners lie in the margins, where nothing is drawn.
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{0u, picture.height - 1}, std::pair{picture.width - 1, picture.height - 1}}) {
      EXPECT_EQ(picture.at(x, y), c.background) << c.width << " x " << c.height << " at " << x << ", " << y;
    }
    const Spot drawn = spot_of(picture, {0, 0, double(c.width), double(c.height)},
                               [&](const Rgb& p) { return !(p == c.background); });
    EXPECT_GT(drawn.count, 0.05 * c.width * c.height) << c.width << " x " << c.height;
  }
}

TEST(ScenePicture, ShowsEveryLevelInItsColour) {
  const OpenShells shells;
  const PictureSettings picture = quick(600, 450);
  const PngPixels png = decode_png(scene_picture_png(shells.volume.grid, shells.settings, shells.window, {}, picture));
  const ScenePictureLayout layout = scene_picture_layout(shells.volume.grid, shells.settings, shells.window, picture);
  const std::vector<double> levels = isosurface_levels(0.1, 0.9, 5);
  for (std::size_t n = 0; n < levels.size(); ++n) {
    const Chroma level = chroma_of(surface_colour(levels[n], 0.1, 0.9));
    // Pixels nearer this level's colour than any other level's.
    const Spot ring = spot_of(png, scene_area(layout), [&](const Rgb& p) {
      if (p.r + p.g + p.b < 30 || (p.r > 250 && p.g > 250 && p.b > 250)) return false;
      const Chroma seen = chroma_of(p);
      for (const double other : levels) {
        if (distance(seen, chroma_of(surface_colour(other, 0.1, 0.9))) < distance(seen, level)) return false;
      }
      return distance(seen, level) < 0.08;
    });
    EXPECT_GT(ring.count, 200) << "level " << levels[n];
  }
}

TEST(ScenePicture, DrawsTheColourBarFromTheLowestToTheHighestColourWithItsTicks) {
  const OpenShells shells;
  for (const bool dark : {false, true}) {
    SceneSettings s = shells.settings;
    s.bcg_color = dark;
    const PictureSettings picture = quick(600, 450);
    const PngPixels png = decode_png(scene_picture_png(shells.volume.grid, s, shells.window, {}, picture));
    const PixelBox bar = scene_picture_layout(shells.volume.grid, s, shells.window, picture).colour_bar;
    const auto x = static_cast<unsigned>((bar.left + bar.right) / 2);
    for (const double at : {0.02, 0.25, 0.5, 0.75, 0.98}) {
      const auto y = static_cast<unsigned>(bar.bottom - at * bar.height());
      EXPECT_TRUE(near(png.at(x, y), surface_colour(0.1 + at * 0.8, 0.1, 0.9), 6))
          << "at " << at << " of the bar: " << png.at(x, y).r << " " << png.at(x, y).g << " " << png.at(x, y).b;
    }
    // At most 7 ticks (5 levels + 2), so a step of 0.2: 0.2, 0.4, 0.6 and
    // 0.8 stand out to the right of the bar.
    const Rgb background = dark ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
    int ticks = 0;
    for (unsigned y = static_cast<unsigned>(bar.top) - 1; y <= static_cast<unsigned>(bar.bottom) + 1; ++y) {
      const bool tick = !(png.at(static_cast<unsigned>(bar.right) + 1, y) == background);
      const bool above = !(png.at(static_cast<unsigned>(bar.right) + 1, y - 1) == background);
      if (tick && !above) ++ticks;
    }
    EXPECT_EQ(ticks, 4) << (dark ? "dark" : "light");
  }
}

TEST(ScenePicture, DrawsAtomsInTheirElementsColoursWithTheirLabels) {
  // A volume without surfaces, so only the atoms show.
  const SampledVolume empty = sampled_volume(41, 21, 41, [](double, double, double) { return 0.0; });
  const PlotWindow window = window_of(41, 21, 41);
  SceneSettings s = settings_of(41, 5, 0.1, 0.9);
  s.overlays.atom_plt = true;
  CriticalPointTables tables;
  tables.true_atoms = atom_table({1, 2, 3}, {8, 12, 1}, {{10, 10, 20}, {30, 10, 20}, {20, 10, 30}});
  const PictureSettings picture = quick(600, 450);
  const std::string bytes = scene_picture_png(empty.grid, s, window, tables, picture);
  const PngPixels png = decode_png(bytes);
  const ScenePictureLayout layout = scene_picture_layout(empty.grid, s, window, picture);
  for (const auto& [element, position] : {std::pair{8, Point3{10, 10, 20}}, std::pair{12, Point3{30, 10, 20}}}) {
    const PixelPoint at = layout.camera.pixel_of(scene_point(layout, position));
    const double radius = atom_ball_radius(element) * layout.per_angstrom * layout.camera.pixels_per_unit();
    // Beside the highlight in the middle.
    const Rgb side = png.at(static_cast<unsigned>(at.x - radius / 2), static_cast<unsigned>(at.y));
    EXPECT_LT(distance(chroma_of(side), chroma_of(element_colour(element))), 0.1)
        << "element " << element << ": " << side.r << " " << side.g << " " << side.b;
    // Its label stands above it, in the page's grey.
    const Spot label = spot_of(png, {at.x - 15, at.y - radius - 20, at.x + 15, at.y - radius}, [](const Rgb& p) {
      return p.r < 200 && std::abs(p.r - p.g) < 8 && std::abs(p.g - p.b) < 8;
    });
    EXPECT_GT(label.count, 10) << "element " << element;
    EXPECT_NEAR(label.x, at.x, 4) << "element " << element;
  }
  // Hydrogen is white on white: seen by its shading, at its place.
  const PixelPoint h = layout.camera.pixel_of(scene_point(layout, {20, 10, 30}));
  const Rgb rim = png.at(static_cast<unsigned>(h.x), static_cast<unsigned>(h.y));
  EXPECT_LT(rim.r, 255) << "the hydrogen atom is drawn";
}

// Along z the camera sees a sphere as a disc: its radius in pixels is the
// sphere's radius through the camera's scale, its middle where the camera
// puts the sphere's centre, and an atom off to +x and +y lies right of and
// above the middle as the camera says (the picture is not mirrored).
TEST(ScenePicture, ASphereSeenAlongZIsADiscOfTheCamerasRadius) {
  const double radius = 8;
  const SampledVolume sphere = sampled_volume(31, 31, 31, [](double x, double y, double z) {
    return 10 - std::sqrt((x - 15) * (x - 15) + (y - 15) * (y - 15) + (z - 15) * (z - 15));
  });
  const PlotWindow window = window_of(31, 31, 31);
  SceneSettings s = settings_of(31, 1, 1, 3);  // one level, halfway: at 2, where the radius is 8
  s.camera_eye = std::array<double, 3>{0, 0, 20};
  s.overlays.atom_plt = true;
  CriticalPointTables tables;
  tables.true_atoms = atom_table({1}, {12}, {{28, 24, 15}});
  for (const auto& [width, height] : {std::pair{500, 400}, std::pair{640, 360}}) {
    const PictureSettings picture = quick(width, height);
    const std::string bytes = scene_picture_png(sphere.grid, s, window, tables, picture);
    const PngPixels png = decode_png(bytes);
    const ScenePictureLayout layout = scene_picture_layout(sphere.grid, s, window, picture);
    const Spot disc = spot_of(png, scene_area(layout), [](const Rgb& p) {
      return !(p == Rgb{255, 255, 255}) && distance(chroma_of(p), chroma_of(surface_colour(2, 1, 3))) < 0.15;
    });
    const double expected = radius * layout.grid_unit.x * layout.camera.pixels_per_unit();
    EXPECT_NEAR(std::sqrt(disc.count / M_PI), expected, 2) << width << " x " << height;
    const PixelPoint middle = layout.camera.pixel_of(scene_point(layout, {15, 15, 15}));
    EXPECT_NEAR(disc.x, middle.x, 2) << width << " x " << height;
    EXPECT_NEAR(disc.y, middle.y, 2) << width << " x " << height;

    const Spot atom = spot_of(png, scene_area(layout), [](const Rgb& p) {
      return distance(chroma_of(p), chroma_of(element_colour(12))) < 0.12 && p.g > 60;
    });
    const PixelPoint expected_atom = layout.camera.pixel_of(scene_point(layout, {28, 24, 15}));
    // Seen from above as the page sees it: x up, y to the left.
    EXPECT_LT(expected_atom.y, middle.y - 50);
    EXPECT_LT(expected_atom.x, middle.x - 30);
    EXPECT_NEAR(atom.x, expected_atom.x, 2) << width << " x " << height;
    EXPECT_NEAR(atom.y, expected_atom.y, 2) << width << " x " << height;
  }
}

TEST(ScenePicture, TwoRunsGiveTheSameBytes) {
  const OpenShells shells;
  SceneSettings s = shells.settings;
  s.opac = 0.5;
  s.overlays.atom_plt = true;
  CriticalPointTables tables;
  tables.true_atoms = atom_table({1, 2}, {8, 1}, {{15, 15, 20}, {25, 15, 20}});
  PictureSettings picture;  // antialiasing and ambient occlusion, every CPU
  picture.width = 320;
  picture.height = 240;
  const std::string first = scene_picture_png(shells.volume.grid, s, shells.window, tables, picture);
  const std::string second = scene_picture_png(shells.volume.grid, s, shells.window, tables, picture);
  EXPECT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second) << "the two pictures differ";
}

TEST(ScenePicture, RefusesSizesBeyondItsRange) {
  struct Case {
    int width, height;
    bool fits;
  };
  for (const Case& c : {Case{1, 1, true}, Case{20000, 20000, true}, Case{0, 10, false}, Case{10, 0, false},
                        Case{-4, 10, false}, Case{10, -1, false}, Case{20001, 10, false}, Case{10, 20001, false}}) {
    if (c.fits) {
      EXPECT_NO_THROW(check_picture_size(c.width, c.height)) << c.width << " x " << c.height;
    } else {
      EXPECT_THROW(check_picture_size(c.width, c.height), Failure) << c.width << " x " << c.height;
    }
  }
  const OpenShells shells;
  EXPECT_THROW(scene_picture_png(shells.volume.grid, shells.settings, shells.window, {}, quick(0, 100)), Failure);
}

// A signed field takes the page's diverging colours over a range symmetric
// about zero, white in the middle, with its five ticks.
TEST(ScenePicture, ASignedFieldDrawsTheDivergingColourBar) {
  const OpenShells shells;
  SceneSettings s = shells.settings;
  s.signed_field = true;
  s.min_iso = -0.2;
  s.max_iso = 0.1;
  const PictureSettings picture = quick(600, 450);
  const PngPixels png = decode_png(scene_picture_png(shells.volume.grid, s, shells.window, {}, picture));
  const PixelBox bar = scene_picture_layout(shells.volume.grid, s, shells.window, picture).colour_bar;
  const auto x = static_cast<unsigned>((bar.left + bar.right) / 2);
  for (const auto& [at, hex] : {std::pair{0.01, 0x2166acu}, std::pair{0.5, 0xf7f7f7u}, std::pair{0.99, 0xb2182bu}}) {
    const auto y = static_cast<unsigned>(bar.bottom - at * bar.height());
    EXPECT_TRUE(near(png.at(x, y), rgb_of_hex(hex), 8)) << "at " << at << " of the bar";
  }
  int ticks = 0;
  for (unsigned y = static_cast<unsigned>(bar.top) - 1; y <= static_cast<unsigned>(bar.bottom) + 1; ++y) {
    const bool tick = !(png.at(static_cast<unsigned>(bar.right) + 1, y) == Rgb{255, 255, 255});
    const bool above = !(png.at(static_cast<unsigned>(bar.right) + 1, y - 1) == Rgb{255, 255, 255});
    if (tick && !above) ++ticks;
  }
  EXPECT_EQ(ticks, 5) << "-0.2, -0.1, 0, 0.1 and 0.2";
}
