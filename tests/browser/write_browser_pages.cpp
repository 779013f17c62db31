// Writes the pages the browser tests open: the scene with every overlay (on
// the light and the dark back planes, and once more with the surfaces as
// meshes), the scene with one ring point only, a flat field whose bounds are
// both its value (with and without meshes), and the four charts, from
// fixture tables and a volume of nested shells on a grid that is not square.
//
//   write_browser_pages OUTPUT_DIR ASSETS_DIR
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "figures/bcp_charts.h"
#include "figures/chart_texts.h"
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
