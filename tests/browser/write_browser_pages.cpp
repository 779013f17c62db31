// Writes the pages the browser tests open: the scene with every overlay (on
// the light and the dark back planes, and once more with the surfaces as
// meshes), the scene with one ring point only, the explore pages with
// the program's own meshes, colours and titles beside them (and its number
// text of a table of doubles), a flat field whose bounds are
// both its value (with and without meshes), and the four charts, from
// fixture tables and a volume of nested shells on a grid that is not square;
// a field with both signs in the signed colours, a profile chart, and the page
// the program itself saves beside psi4's water density cube.
//
//   write_browser_pages OUTPUT_DIR ASSETS_DIR
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

#include "base/file_replacement.h"
#include "base/number_text.h"
#include "figures/charts/bcp_charts.h"
#include "figures/charts/chart_texts.h"
#include "figures/charts/density_profile.h"
#include "figures/explore/explore_page.h"
#include "figures/plotly/figure_json.h"
#include "figures/plotly/html_page.h"
#include "figures/scene/isosurface_scene.h"
#include "figures/scene/mesh_surfaces.h"
#include "support/figure_fixtures.h"
#include "support/psi4_density.h"
#include "support/run_program.h"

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

// The volumes of the explore pages, whose surfaces the page's WebAssembly
// must cut exactly as the program does.
struct ExploreVolume {
  std::string name;
  long long nptx, npty, layers;
  std::vector<double> values;
  SurfaceStack opening;               // the levels the page opens with
  std::vector<SurfaceStack> retries;  // levels the browser test sets by hand
  bool overlays = false;
  std::vector<double> second_field{};  // SURFLAPP beside SURFRHOO, when not empty
  std::vector<std::string> subtracted{};  // runs subtracted, named in the title
  bool signed_field = false;
};

std::vector<double> sampled(long long nptx, long long npty, long long layers,
                            const std::function<double(double, double, double)>& f) {
  std::vector<double> values;
  for (long long k = 0; k < layers; ++k) {
    for (long long i = 0; i < npty; ++i) {
      for (long long j = 0; j < nptx; ++j) values.push_back(f(static_cast<double>(j), static_cast<double>(i), static_cast<double>(k)));
    }
  }
  return values;
}

std::vector<ExploreVolume> explore_volumes() {
  std::vector<ExploreVolume> volumes;
  // The distance from the middle of the box: spheres, cut by the box's faces.
  volumes.push_back({"sphere", 21, 21, 21,
                     sampled(21, 21, 21, [](double x, double y, double z) {
                       return std::sqrt((x - 10) * (x - 10) + (y - 10) * (y - 10) + (z - 10) * (z - 10));
                     }),
                     {4, 0.5, 3, 12},
                     {{3, 0.5, 5.5, 14.5}, {1, 0.5, 7, 7}}});
  volumes.push_back({"saddle", 17, 17, 13,
                     sampled(17, 17, 13, [](double x, double y, double z) {
                       return (x - 8) * (x - 8) - (y - 8) * (y - 8) + 0.5 * (z - 6);
                     }),
                     {3, 0.5, -20, 20},
                     {{5, 0.5, -40, 40}}});
  // Small whole numbers, so levels fall exactly on many samples.
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int> digit(0, 4);
  std::vector<double> ties(12 * 10 * 9);
  for (double& v : ties) v = digit(random);
  volumes.push_back({"ties", 12, 10, 9, ties, {3, 0.5, 1, 3}, {{5, 0.5, 0, 4}, {2, 0.5, 2, 2.5}}, false, {}, {"A", "B"}});
  // A count below one: the figure script's two levels, here and in the page.
  volumes.push_back({"two_by_default", 5, 4, 3,
                     sampled(5, 4, 3, [](double x, double y, double z) { return x + 2 * y + 3 * z; }),
                     {0, 0.5, 2, 9},
                     {{2, 0.5, 3, 8}}});
  // The grid of the fixture window, not square, with every overlay and a
  // second field.
  std::vector<double> shells = testing::shell_volume(101, 81, 21);
  std::vector<double> second(shells.size());
  for (std::size_t n = 0; n < shells.size(); ++n) second[n] = 2 * shells[n] * shells[n] - 1;
  volumes.push_back({"shells", 101, 81, 21, shells, {4, 0.6, 0.3, 0.9}, {{2, 0.6, 0.5, 0.95}}, true, second});
  // A gain beside a loss, in the signed colours: levels of both signs, of
  // one sign only, and both at zero.
  volumes.push_back({"signed", 15, 13, 11,
                     sampled(15, 13, 11, [](double x, double y, double z) {
                       const auto lobe = [&](double centre) {
                         return std::exp(-((x - centre) * (x - centre) + (y - 6) * (y - 6) + (z - 5) * (z - 5)) / 6);
                       };
                       return lobe(9.5) - lobe(4.5);
                     }),
                     {4, 0.5, -0.3, 0.6},
                     {{3, 0.5, -0.7, -0.00002}, {2, 0.5, 0, 0}, {5, 0.5, -0.25, 0.125}},
                     false,
                     {},
                     {},
                     true});
  return volumes;
}

// explore_<name>.html, and explore_<name>.native.json: the program's own
// meshes, colour axis and title for each retry,
// {"retries": [{field, count, isomin, isomax, data, coloraxis, title}]}.
void write_explore_pages(const std::string& out) {
  const testing::FixtureWindow w;
  const CriticalPointTables tables = testing::fixture_tables(w);
  for (const ExploreVolume& v : explore_volumes()) {
    ExplorePage page;
    SceneSettings& s = page.settings;
    s.title_name = "explore " + v.name;
    s.surf = "SURFRHOO";
    s.n_planos = v.layers - 1;
    s.qtd = v.opening.count;
    s.opac = v.opening.opacity;
    s.min_iso = v.opening.isomin;
    s.max_iso = v.opening.isomax;
    s.subtracted = v.subtracted;
    s.signed_field = v.signed_field;
    if (v.overlays) s.overlays = {true, true, true, true, true};
    const VolumeGrid grid{v.nptx, v.npty, v.layers, v.values};
    page.fields.push_back({"SURFRHOO", grid, v.opening.isomin, v.opening.isomax});
    if (!v.second_field.empty()) {
      page.fields.push_back(field_over_its_range("SURFLAPP", {v.nptx, v.npty, v.layers, v.second_field}));
    }
    page.command_start = {"nerovix-viewer", "view", "/projects/" + v.name, "--slices", "20"};
    write_explore_page({out + "/explore_" + v.name + ".html"}, page, w.window, tables);

    nlohmann::json retries = nlohmann::json::array();
    const auto add_retry = [&](int field, SurfaceStack stack) {
      stack.signed_field = s.signed_field;
      PlotlyFigure meshes;
      add_mesh_surfaces(meshes, page.fields[static_cast<std::size_t>(field)].volume, stack);
      SceneSettings retried = s;
      retried.surf = page.fields[static_cast<std::size_t>(field)].keyword;
      retried.qtd = stack.count;
      retried.min_iso = stack.isomin;
      retried.max_iso = stack.isomax;
      retries.push_back({{"field", field}, {"count", stack.count}, {"isomin", stack.isomin}, {"isomax", stack.isomax},
                         {"data", meshes.data}, {"coloraxis", meshes.layout["coloraxis"]},
                         {"title", scene_title(retried)}});
    };
    for (const SurfaceStack& stack : v.retries) add_retry(0, stack);
    if (page.fields.size() > 1) {
      // The second field opens with its own range and the run's count.
      const ExploreField& other = page.fields[1];
      add_retry(1, {s.qtd, s.opac, other.isomin, other.isomax});
    }
    replace_file(out + "/explore_" + v.name + ".native.json", figure_json_text({{"retries", retries}}));
  }
}

// number_texts.json: the program's number text of doubles the page names
// levels and ticks by, {"numbers": [{bits, text}]}, each double by the hex
// digits of its bits (JSON has no infinities or NaN).
void write_number_texts(const std::string& file) {
  const double values[] = {0.0, -0.0, 1.0, -1.5, 0.1, 0.3, 1.0 / 3, 3.0, 12.0, 123.456, 1e-4, 9.999e-5, 0.00012345,
                           1e15, 9999999999999998.0, 1e16, 1.2345678901234567e16, 1e21, 1e100, 2.5e-10, 1.5e-5,
                           -2e-5, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), 0.30000000000000004, 123456789.0, 7e22};
  nlohmann::json numbers = nlohmann::json::array();
  for (const double value : values) {
    char bits[17];
    std::snprintf(bits, sizeof bits, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    numbers.push_back({{"bits", bits}, {"text", number_text(value)}});
  }
  replace_file(file, figure_json_text({{"numbers", numbers}}));
}

// The command of the README on psi4's water, seen from above the molecular
// plane: the program writes water.cube.html beside water.cube, and its picture
// at the page's size; and the same for psi4's 1b2 orbital of water (signed,
// its lobes in the plane, on either side of the oxygen, at an opacity that
// lets the inner levels keep their colours).
void write_water_pages(const std::string& out) {
  const auto view = [&](const std::string& name, const std::string& source, std::vector<std::string> options) {
    const std::string cube = out + "/" + name + ".cube";
    std::filesystem::copy_file(source, cube, std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> arguments{"view", cube};
    arguments.insert(arguments.end(), options.begin(), options.end());
    for (const char* more : {"--meshes", "--html", "--camera", "0,0,2", "--no-show", "--size", "1200,900"}) {
      arguments.push_back(more);
    }
    arguments.push_back("--png");
    arguments.push_back(out + "/" + name + "_picture.png");
    const testing::ProgramResult run = testing::run_program(testing::viewer_program(), arguments);
    if (run.exit_status != 0) throw std::runtime_error("view " + name + ".cube failed: " + run.err);
  };
  view("water", testing::psi4_density_cube(testing::psi4_water(), 0.1),
       {"--isosurfaces", "5", "--opacity", "0.5", "--min", "0.01", "--max", "0.3", "--atoms", "--bcps", "--bond-paths"});
  view("orbital", testing::psi4_orbital_cube(testing::psi4_water(), 0.1, 3),
       {"--signed", "--isosurfaces", "4", "--opacity", "0.7", "--min", "-0.05", "--max", "0.05"});
}

// The oxygen's basin drawn over water's density: water_basins.cube.html beside
// water_basins.cube.
void write_water_basins_page(const std::string& out) {
  const std::string cube = out + "/water_basins.cube";
  std::filesystem::copy_file(testing::psi4_density_cube(testing::psi4_water(), 0.1), cube,
                             std::filesystem::copy_options::overwrite_existing);
  const testing::ProgramResult run = testing::run_program(
      testing::viewer_program(), {"view", cube, "--isosurfaces", "3", "--opacity", "0.5", "--min", "0.01", "--max",
                                  "0.3", "--basins", "--basin-surfaces", "O1", "--html", "--camera", "0,0,2",
                                  "--no-show"});
  if (run.exit_status != 0) throw std::runtime_error("view water_basins.cube failed: " + run.err);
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
    write_explore_pages(out);
    write_number_texts(out + "/number_texts.json");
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
    write_water_pages(out);
    write_water_basins_page(out);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "write_browser_pages: %s\n", failure.what());
    return 1;
  }
  return 0;
}
