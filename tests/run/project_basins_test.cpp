// The basins of a project's stacked volume: the slices as the grid, and
// basins.csv in the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "../figures/workbook/workbook_read_back.h"
#include "formats/cube_format.h"
#include "support/glb_read_back.h"
#include "support/page_json.h"
#include "support/png_pixels.h"
#include "support/temp_dir.h"
#include "volume_project.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

// The cells of the CSV row whose `kind` and `name` are given.
std::vector<std::string> csv_row(const std::string& csv, const std::string& kind_and_name) {
  std::istringstream lines(csv);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("," + kind_and_name + ",") == std::string::npos) continue;
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
    return cells;
  }
  return {};
}

TEST(ProjectBasins, TheStackedVolumeIsIntegratedOnTheGridOfItsSlices) {
  TempDir project, out;
  volume_project::write_project(project, 5);
  std::ostringstream advice;
  volume_project::view_with(project.path(), "20", [&](ViewingServices& s) {
    s.basins.basins = true;
    s.basins.vacuum = 0.0;
    s.advice = &advice;
    s.cube_file = out.path() + "/stacked.cube";
  });
  // The report, asked for, ends with the basins' sheet.
  RunSettings with_report = volume_project::viewer_settings(project.path(), "20");
  with_report.report_prt = true;
  volume_project::NoBrowser browser;
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
  services.basins.basins = true;
  run_viewing_stages(with_report, services);
  const std::vector<ReadSheet> sheets = read_back_workbook(project.path() + "/final_report.xlsx");
  ASSERT_EQ(sheets.size(), 7u);
  EXPECT_EQ(sheets.back().name, "basins");
  EXPECT_EQ(sheets.back().cells.at("I1").value, "population");
  // The same volume as the cube written for other tools holds it.
  const Volume cube = read_cube_file(out.path() + "/stacked.cube");
  double sum = 0;
  for (const double v : cube.values) sum += v;
  const double voxel = cube.steps[0].x * cube.steps[1].y * cube.steps[2].z;

  const std::string csv = read_file(project.path() + "/basins.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "n,kind,name,atom,x_BOHR,y_BOHR,z_BOHR,rho,population,charge,volume_BOHR3,volume_ANGSTROM3,boundary_BOHR");
  const std::vector<std::string> total = csv_row(csv, "total,total");
  ASSERT_EQ(total.size(), 12u) << csv;
  EXPECT_NEAR(std::stod(total[8]), sum * voxel, 1e-9 * sum * voxel);
  EXPECT_NEAR(std::stod(total[10]), double(cube.values.size()) * voxel, 1e-9);
  // The values rise with every index: one maximum, at the last point.
  EXPECT_NE(advice.str().find(": 1 basin\n"), std::string::npos) << advice.str();
}

std::string only_page_in(const std::string& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() == ".html") return read_file(entry.path().string());
  }
  return "";
}

TEST(ProjectBasins, TheNamedAtomsBasinSurfaceLiesAroundItOnThePageAndInTheGltfScene) {
  TempDir project, out;
  volume_project::write_gaussian_project(project);
  RunSettings settings = volume_project::viewer_settings(project.path(), "20");
  settings.html_sav = true;
  settings.atom_plt = true;
  volume_project::NoBrowser browser;
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
  services.basins.basins = true;
  services.basins.vacuum = 0.05;
  services.basins.surfaces = {"Mg1"};
  services.glb_file = out.path() + "/scene.glb";
  run_viewing_stages(settings, services);

  const nlohmann::json figure = figure_json_of_page(only_page_in(project.path()));
  const nlohmann::json* basin = nullptr;
  const nlohmann::json* marker = nullptr;
  for (const nlohmann::json& trace : figure["data"]) {
    if (trace.value("name", "") == "Mg1 basin") basin = &trace;
    if (trace.value("name", "") == "Mg1") marker = &trace;
  }
  ASSERT_NE(basin, nullptr) << "no trace named \"Mg1 basin\"";
  ASSERT_NE(marker, nullptr) << "no marker of Mg1";
  // The density falls through the vacuum level 0.49 Å from the atom: a
  // closed surface about the atom's marker, 4.9 steps of 0.1 Å from it in x
  // and y, 2.45 of 0.2 Å in z.
  const double reach[3] = {4.9, 4.9, 2.45};
  const char* axes[3] = {"x", "y", "z"};
  for (int a = 0; a < 3; ++a) {
    const std::vector<double> v = typed_array_values((*basin)[axes[a]]);
    ASSERT_FALSE(v.empty());
    const double centre = (*marker)[axes[a]][0].get<double>();
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    EXPECT_NEAR(*low, centre - reach[a], 0.3) << axes[a];
    EXPECT_NEAR(*high, centre + reach[a], 0.3) << axes[a];
  }

  // The glTF scene, in Å, has it about the atom at the origin.
  const GlbReadBack glb = read_back_glb(services.glb_file);
  ASSERT_TRUE(glb.read);
  EXPECT_EQ(glb.errors, 0) << (glb.messages.empty() ? "" : glb.messages.front());
  ASSERT_NE(glb.node("Mg1 basin"), nullptr);
  const std::vector<double>& positions = glb.mesh_values("Mg1 basin", "POSITION");
  ASSERT_FALSE(positions.empty());
  for (int a = 0; a < 3; ++a) {
    double low = positions[a], high = positions[a];
    for (std::size_t p = a; p < positions.size(); p += 3) {
      low = std::min(low, positions[p]);
      high = std::max(high, positions[p]);
    }
    EXPECT_NEAR(low, -0.49, 0.03) << axes[a];
    EXPECT_NEAR(high, 0.49, 0.03) << axes[a];
  }
}

// The explore page draws the basin surfaces through every re-cut, and its
// "Copy command" asks for them again, with the basins' settings.
TEST(ProjectBasins, TheExplorePagesCommandRepeatsTheBasins) {
  TempDir project;
  volume_project::write_gaussian_project(project);
  RunSettings settings = volume_project::viewer_settings(project.path(), "20");
  settings.html_sav = true;
  volume_project::NoBrowser browser;
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
  services.explore = true;
  services.basins.basins = true;
  services.basins.vacuum = 0.05;
  services.basins.valence = {{12, 2.0}, {8, 6.5}};
  services.basins.surfaces = {"Mg1"};
  run_viewing_stages(settings, services);

  const std::string page = only_page_in(project.path());
  const nlohmann::json data = explore_json_of_page(page);
  const std::vector<std::string> words = data["command"]["start"];
  const std::vector<std::string> basins = {"--basins", "--vacuum", "0.05", "--valence", "Mg=2,O=6.5",
                                           "--basin-surfaces", "Mg1"};
  EXPECT_NE(std::search(words.begin(), words.end(), basins.begin(), basins.end()), words.end())
      << data["command"]["start"].dump();
  std::vector<std::string> drawn;
  const nlohmann::json figure = figure_json_of_page(page);
  for (const nlohmann::json& trace : figure["data"]) {
    const std::string name = trace.value("name", "");
    if (name.ends_with(" basin")) drawn.push_back(name);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"Mg1 basin"}));
}

TEST(ProjectBasins, ThePictureDrawsTheBasinSurfaceInTheAtomsColour) {
  TempDir project, out;
  volume_project::write_gaussian_project(project);
  // The vacuum below the lowest level (0.01 a.u.), so the basin's boundary
  // wraps the atom's surfaces: its translucent magnesium green (138, 255, 0)
  // turns the outer level's purple green, where alone only the inner
  // levels are.
  auto green_share = [&](bool with_surface) {
    RunSettings settings = volume_project::viewer_settings(project.path(), "20");
    volume_project::NoBrowser browser;
    ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
    services.basins.basins = true;
    services.basins.vacuum = 0.005;
    if (with_surface) services.basins.surfaces = {"Mg1"};
    services.png_file = out.path() + (with_surface ? "/basin.png" : "/plain.png");
    services.png_width = 400;
    services.png_height = 300;
    services.png_samples = 0;
    run_viewing_stages(settings, services);
    const PngPixels png = read_png_file(services.png_file);
    std::size_t green = 0;
    for (unsigned y = 0; y < png.height; ++y) {
      for (unsigned x = 0; x < png.width; ++x) {
        const nerovix::testing::Rgb c = png.at(x, y);
        if (c.g > c.r + 15 && c.g > c.b + 15) ++green;
      }
    }
    return double(green) / (png.width * png.height);
  };
  const double plain = green_share(false);
  const double with_basin = green_share(true);
  EXPECT_GT(plain, 0.002);
  EXPECT_GT(with_basin, 2 * plain);
}

}  // namespace
