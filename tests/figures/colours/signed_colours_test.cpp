// Signed surfaces: the diverging colours centred at zero, the same in the
// isosurface trace and in the meshes' colour axis, and the title of a
// difference.
#include "figures/colours/signed_colours.h"

#include <gtest/gtest.h>

#include <cmath>

#include "figures/scene/isosurface_scene.h"
#include "support/figure_fixtures.h"
#include "support/sampled_volume.h"

using namespace nerovix;
using nlohmann::json;

namespace {

SceneSettings signed_settings(double min_iso, double max_iso) {
  SceneSettings s;
  s.title_name = "AB";
  s.surf = "SURFRHOO";
  s.n_planos = 4;
  s.qtd = 4;
  s.opac = 0.5;
  s.min_iso = min_iso;
  s.max_iso = max_iso;
  s.signed_field = true;
  return s;
}

// The colour settings of the surfaces: the isosurface trace's, or the
// colour axis the mesh traces share.
json colours_of(const PlotlyFigure& scene, SurfaceTraces surfaces) {
  const json& source = surfaces == SurfaceTraces::meshes ? scene.layout["coloraxis"] : scene.data[0];
  return {{"colorscale", source["colorscale"]}, {"cmin", source["cmin"]}, {"cmax", source["cmax"]},
          {"colorbar", source["colorbar"]}};
}

}  // namespace

TEST(SignedColours, RangeIsSymmetricAboutZeroWithZeroMidBar) {
  struct Case {
    double min_iso, max_iso, limit;
    std::vector<std::string> ticks;
  };
  const Case cases[] = {
      {-0.02, 0.02, 0.02, {"-0.02", "-0.01", "0.0", "0.01", "0.02"}},
      {-0.5, 0.1, 0.5, {"-0.5", "-0.25", "0.0", "0.25", "0.5"}},
      {0.001, 0.004, 0.004, {"-0.004", "-0.002", "0.0", "0.002", "0.004"}},
      {0.0, 0.0, 1.0, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
  };
  // A field with both signs: -1 at one end of the box, +1 at the other.
  const auto volume =
      nerovix::testing::sampled_volume(6, 5, 5, [](double x, double, double) { return (x - 2.5) / 2.5; });
  for (const Case& c : cases) {
    for (const SurfaceTraces surfaces : {SurfaceTraces::isosurface, SurfaceTraces::meshes}) {
      SCOPED_TRACE(std::to_string(c.min_iso) + " " + std::to_string(c.max_iso) +
                   (surfaces == SurfaceTraces::meshes ? " meshes" : " isosurface"));
      const PlotlyFigure scene = isosurface_scene(volume.grid, signed_settings(c.min_iso, c.max_iso),
                                                  nerovix::testing::FixtureWindow{}.window, {}, surfaces);
      const json colours = colours_of(scene, surfaces);
      EXPECT_EQ(colours["colorscale"], signed_colour_scale());
      EXPECT_EQ(colours["cmin"], -c.limit);
      EXPECT_EQ(colours["cmax"], c.limit);
      EXPECT_EQ(colours["colorbar"]["tickvals"].get<std::vector<double>>(),
                (std::vector<double>{-c.limit, -c.limit / 2, 0.0, c.limit / 2, c.limit}));
      EXPECT_EQ(colours["colorbar"]["ticktext"].get<std::vector<std::string>>(), c.ticks);
    }
  }
}

TEST(SignedColours, LossIsCoolGainIsWarmAndZeroIsWhite) {
  const json scale = signed_colour_scale();
  ASSERT_EQ(scale.size() % 2, 1u) << "a middle stop at zero";
  EXPECT_EQ(scale.front()[0], 0.0);
  EXPECT_EQ(scale.back()[0], 1.0);
  EXPECT_EQ(scale[scale.size() / 2], json::array({0.5, "#f7f7f7"}));
  const auto channel = [](const json& stop, int c) {
    return std::stoi(stop[1].get<std::string>().substr(1 + 2 * c, 2), nullptr, 16);
  };
  EXPECT_GT(channel(scale.front(), 2), channel(scale.front(), 0) + 100) << "the lowest colour is blue";
  EXPECT_GT(channel(scale.back(), 0), channel(scale.back(), 2) + 100) << "the highest colour is red";
  for (std::size_t k = 0; k < scale.size(); ++k) {
    // Mirror stops lie at the same distance from the middle.
    EXPECT_DOUBLE_EQ(scale[k][0].get<double>() + scale[scale.size() - 1 - k][0].get<double>(), 1.0);
  }
}

TEST(SignedColours, UnsignedScenesKeepViridisAndTitlesNameWhatWasSubtracted) {
  const auto volume = nerovix::testing::sampled_volume(4, 4, 5, [](double x, double, double) { return x; });
  SceneSettings s = signed_settings(0.5, 2.5);
  s.signed_field = false;
  const PlotlyFigure plain = isosurface_scene(volume.grid, s, nerovix::testing::FixtureWindow{}.window, {});
  EXPECT_EQ(plain.data[0]["colorscale"], "Viridis");
  EXPECT_FALSE(plain.data[0].contains("cmin"));

  s.subtracted = {"A", "B run"};
  EXPECT_EQ(scene_title(s),
            "AB \u2212 A \u2212 B run, 4 slices, 4 isosurfaces, SURFRHOO, Min=0.5 a.u., Max=2.5 a.u.");
}

// The colours as files take them: the scale's stops exactly, linear in sRGB
// between them, and its ends beyond the range.
TEST(SignedColours, ColoursAtAFractionFollowTheScale) {
  const auto bytes = [](int r, int g, int b) { return Rgb{r / 255.0, g / 255.0, b / 255.0}; };
  const struct {
    double fraction;
    Rgb colour;
  } cases[] = {
      {0.0, bytes(0x21, 0x66, 0xac)},
      {0.5, bytes(0xf7, 0xf7, 0xf7)},
      {1.0, bytes(0xb2, 0x18, 0x2b)},
      {-3.0, bytes(0x21, 0x66, 0xac)},
      {std::nan(""), bytes(0x21, 0x66, 0xac)},
      {7.0, bytes(0xb2, 0x18, 0x2b)},
      // Halfway from #f7f7f7 to #fddbc7.
      {0.5 + 1.0 / 12, bytes(0xf7 + 3, (0xf7 + 0xdb) / 2, (0xf7 + 0xc7) / 2)},
  };
  for (const auto& c : cases) {
    const Rgb seen = signed_colour(c.fraction);
    EXPECT_NEAR(seen.r, c.colour.r, 1e-12) << c.fraction;
    EXPECT_NEAR(seen.g, c.colour.g, 1e-12) << c.fraction;
    EXPECT_NEAR(seen.b, c.colour.b, 1e-12) << c.fraction;
  }
}
