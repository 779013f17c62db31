// Writes the pages the browser tests open: the scene with every overlay (on
// the light and the dark back planes, and once more with the surfaces as
// meshes), the scene with one ring point only, a flat field whose bounds are
// both its value (with and without meshes), and the four charts, from
// fixture tables and a volume of nested shells on a grid that is not square;
// a field with both signs in the signed colours, and a profile chart.
//
//   write_browser_pages OUTPUT_DIR ASSETS_DIR
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "figures/bcp_charts.h"
#include "figures/chart_texts.h"
#include "figures/density_profile.h"
#include "figures/html_page.h"
#include "figures/isosurface_scene.h"
#include "support/figure_fixtures.h"

using namespace nerovix;

namespace {

void write_scene(const std::string& file, bool dark, SurfaceTraces surfaces = SurfaceTraces::isosurface,
                 OverlaySwitches overlays = {true, true, true, true, true}) {
  const testing::FixtureWindow w;
  SceneSettings s;
  s.title_name = "browser fixture";
  s.surf = "SURFRHOO";
  s.n_planos = w.n_planos;
  s.qtd = 4;
  s.opac = 0.6;
  s.min_iso = 0.3;
  s.max_iso = 0.9;
  s.bcg_color = dark;
  s.overlays = overlays;
  const long long nptx = 101, npty = 81;  // one sample per grid step of the fixture window
  const std::vector<double> values = testing::shell_volume(nptx, npty, s.n_planos + 1);
  const PlotlyFigure scene =
      isosurface_scene({nptx, npty, s.n_planos + 1, values}, s, w.window, testing::fixture_tables(w), surfaces);
  write_html_page({file}, scene, scene_title(s));
}

// A flat field at 0.5 with both bounds at 0.5, seen from above: only the
// caps draw, the top one filling the box.
void write_flat_scene(const std::string& file, SurfaceTraces surfaces) {
  const testing::FixtureWindow w;
  SceneSettings s;
  s.title_name = "flat field";
  s.surf = "SURFRHOO";
  s.n_planos = w.n_planos;
  s.qtd = 3;
  s.opac = 1;
  s.min_iso = 0.5;
  s.max_iso = 0.5;
  s.camera_eye = std::array<double, 3>{0, 0.1, 2};
  const long long nptx = 101, npty = 81;
  const std::vector<double> values(static_cast<std::size_t>(nptx * npty * (s.n_planos + 1)), 0.5);
  const PlotlyFigure scene =
      isosurface_scene({nptx, npty, s.n_planos + 1, values}, s, w.window, testing::fixture_tables(w), surfaces);
  write_html_page({file}, scene, scene_title(s));
}

// A field with both signs: a gain to one side of the middle of the box and a
// loss to the other, as a displaced atom leaves; drawn with the signed
// colours between -0.6 and 0.6.
void write_signed_scene(const std::string& file, SurfaceTraces surfaces) {
  const testing::FixtureWindow w;
  SceneSettings s;
  s.title_name = "signed fixture";
  s.subtracted = {"A", "B"};
  s.surf = "SURFRHOO";
  s.n_planos = w.n_planos;
  s.qtd = 4;
  s.opac = 0.6;
  s.min_iso = -0.6;
  s.max_iso = 0.6;
  s.signed_field = true;
  const long long nptx = 101, npty = 81, layers = s.n_planos + 1;
  std::vector<double> values;
  for (long long k = 0; k < layers; ++k) {
    for (long long i = 0; i < npty; ++i) {
      for (long long j = 0; j < nptx; ++j) {
        const auto lobe = [&](double centre) {
          const double dx = (static_cast<double>(j) - centre) / 12, dy = (static_cast<double>(i) - 40) / 12,
                       dz = (static_cast<double>(k) - 10) / 4;
          return std::exp(-(dx * dx + dy * dy + dz * dz));
        };
        values.push_back(lobe(65) - lobe(35));
      }
    }
  }
  write_html_page({file}, isosurface_scene({nptx, npty, layers, values}, s, w.window, {}, surfaces), scene_title(s));
}

// The profile chart of a field whose mean along z changes sign.
void write_profile_chart(const std::string& file) {
  const long long layers = 21;
  std::vector<double> values, z;
  for (long long k = 0; k < layers; ++k) {
    z.push_back(-3.779 + 0.3779 * static_cast<double>(k));
    values.insert(values.end(), 4, std::sin(z.back()) * std::exp(-z.back() * z.back() / 4));
  }
  const testing::FixtureWindow w;
  const DensityProfile profile = density_profile({2, 2, layers, values}, z, w.window);
  write_html_page({file}, profile_chart(profile, "SURFRHOO of AB minus A"), "profile fixture");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_browser_pages OUTPUT_DIR ASSETS_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string assets = argv[2];
  try {
    std::filesystem::create_directories(out);
    write_scene(out + "/scene.html", false);
    write_scene(out + "/scene_dark.html", true);
    write_scene(out + "/scene_meshes.html", false, SurfaceTraces::meshes);
    write_flat_scene(out + "/scene_flat.html", SurfaceTraces::isosurface);
    write_flat_scene(out + "/scene_flat_meshes.html", SurfaceTraces::meshes);
    // Benzene with only "RCPs" ticked: one named marker.
    write_scene(out + "/scene_one_rcp.html", false, SurfaceTraces::isosurface, {false, false, false, true, false});
    write_signed_scene(out + "/scene_signed.html", SurfaceTraces::isosurface);
    write_signed_scene(out + "/scene_signed_meshes.html", SurfaceTraces::meshes);
    write_profile_chart(out + "/profile.html");
    const Table properties = testing::fixture_tables(testing::FixtureWindow{}).properties;
    write_html_page({out + "/chart1.html"}, evaluation_set_chart(properties), chart_texts::evaluation_set_title);
    for (int chart = 2; chart <= 4; ++chart) {
      const GroupedChartKind& kind = grouped_chart_kind(chart);
      const PngPicture picture = read_png_picture(assets + "/" + kind.picture_file);
      write_html_page({out + "/chart" + std::to_string(chart) + ".html"}, grouped_chart(properties, kind, picture),
                      kind.title);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "write_browser_pages: %s\n", failure.what());
    return 1;
  }
  return 0;
}
