// --colour-by and --nci on the scene page, picture and glTF scene of
// stand-in projects, as a user runs them: the page's figure read back as the
// browser reads it, the picture's pixels, the glTF scene as its validator
// and loader do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/glb_read_back.h"
#include "support/page_json.h"
#include "support/png_pixels.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/vti_read_back.h"

using namespace nerovix::testing;

namespace {

const std::string stand_in_directory = NEROVIX_BINARY_DIR "/tools";

// A stand-in project of `atoms` (Å) on the window x -2.5 .. 2.5, y -1.5 ..
// 1.5 (steps of 0.1 Å) and 20 slices from z = -1 to 1 Å; "" after failing
// the test.
std::string set_up_project(const TempDir& dir, const std::string& atoms) {
  const std::string calc = dir.path() + "/calc";
  dir.write("calc/fort.9", "TITLE water\nUNITS ANGSTROM\nATOMS\n" + atoms + "END\n");
  const auto setup = run_program(viewer_program(), {"setup", calc, "--properties", stand_in_directory, "--slices",
                                                    "20", "--x", "-2.5", "2.5", "0.1", "--y", "-1.5", "1.5", "0.1",
                                                    "--z", "-1", "1", "--maps", "SURFRHOO", "--name", "w"});
  EXPECT_EQ(setup.exit_status, 0) << setup.err;
  const std::string project = calc + "/pl2d_20_1_w";
  const auto status = run_program(viewer_program(), {"status", project, "--wait"});
  EXPECT_EQ(status.exit_status, 0) << status.out << status.err;
  return setup.exit_status == 0 && status.exit_status == 0 ? project : "";
}

std::vector<std::string> view_of(const std::string& project, const std::string& level, std::vector<std::string> more) {
  std::vector<std::string> arguments = {"view", project, "--field", "SURFRHOO", "--slices", "20", "--isosurfaces",
                                        "1", "--opacity", "1", "--min", level, "--max", level, "--no-show", "--html"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The scene page the run saved in `project`, named for its run; "" when none.
std::string saved_page(const std::string& project) {
  for (const auto& entry : std::filesystem::directory_iterator(project)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 14 && name.ends_with("_SURFRHOO.html")) return entry.path().string();
  }
  return "";
}

// The page's traces on the colouring's axis.
std::vector<nlohmann::json> coloured_traces(const nlohmann::json& figure) {
  std::vector<nlohmann::json> traces;
  for (const auto& trace : figure["data"]) {
    if (trace.value("coloraxis", "") == "coloraxis2") traces.push_back(trace);
  }
  return traces;
}

const char* const water =
    "  8   0.000000   0.117300   0.000000\n  1   0.757200  -0.469200   0.000000\n"
    "  1  -0.757200  -0.469200   0.000000\n";

}  // namespace

TEST(ProjectColouringEndToEnd, ASecondVolumeOnTheProjectsGridColoursItsSurfacesAndOneOnAnotherIsRefused) {
  TempDir dir, out;
  const std::string project = set_up_project(dir, water);
  ASSERT_FALSE(project.empty());
  // The project's own density, written for other tools, is a volume on its grid.
  const std::string cube = out.path() + "/rho.cube";
  ASSERT_EQ(run_program(viewer_program(), view_of(project, "0.05", {"--cube", cube})).exit_status, 0);
  const std::string page = saved_page(project);
  ASSERT_FALSE(page.empty());
  std::filesystem::remove(page);

  const std::string glb = out.path() + "/coloured.glb";
  const std::string png = out.path() + "/coloured.png";
  const auto coloured = run_program(viewer_program(), view_of(project, "0.05", {"--colour-by", cube, "--glb", glb, "--png",
                                                                                png, "--size", "600,450", "--samples", "1"}));
  ASSERT_EQ(coloured.exit_status, 0) << coloured.err;
  const nlohmann::json figure = figure_json_of_page(read_file(page));
  EXPECT_FALSE(figure["layout"].contains("coloraxis")) << "the levels' colour bar gives way";
  const auto& axis = figure["layout"]["coloraxis2"];
  EXPECT_NE(axis["colorbar"]["title"]["text"].get<std::string>().find("rho.cube"), std::string::npos) << axis;
  EXPECT_NE(figure["layout"]["title"]["text"].get<std::string>().find("coloured by rho.cube"), std::string::npos);
  const auto traces = coloured_traces(figure);
  ASSERT_FALSE(traces.empty());
  // Coloured by the density itself, the level's surface takes its level.
  const std::vector<double> values = typed_array_values(traces.front()["intensity"]);
  ASSERT_GT(values.size(), 100u);
  for (const double v : values) ASSERT_NEAR(v, 0.05, 1e-6);
  EXPECT_NEAR(axis["cmax"].get<double>(), -axis["cmin"].get<double>(), 1e-12);

  // The glTF scene, in Å, carries the same colouring as vertex colours: the
  // top of the scale, blue, where every vertex takes the level.
  const GlbReadBack back = read_back_glb(glb);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  const auto& positions = back.mesh_values("surface 0.05", "POSITION");
  const auto& colours = back.mesh_values("surface 0.05", "COLOR_0");
  ASSERT_EQ(positions.size(), colours.size());
  ASSERT_EQ(positions.size(), 3 * values.size());
  for (std::size_t n = 0; n < positions.size(); n += 3) {
    ASSERT_LE(std::fabs(positions[n]), 2.5 + 1e-6);
    ASSERT_LE(std::fabs(positions[n + 1]), 1.5 + 1e-6);
    ASSERT_LT(colours[n], colours[n + 2]);
  }

  // The picture too: the surface left of the colour bar blue, never red; the
  // bar the potential's, red at its foot and blue at its top.
  const PngPixels picture = read_png_file(png);
  ASSERT_EQ(picture.width, 600u);
  const auto red = [](const Rgb& c) { return c.r - c.b > 40; };
  const auto blue = [](const Rgb& c) { return c.b - c.r > 40; };
  const unsigned plot_right = picture.width * 3 / 4;
  std::size_t surface_blue = 0, surface_red = 0;
  for (unsigned y = 0; y < picture.height; ++y) {
    for (unsigned x = 0; x < plot_right; ++x) surface_blue += blue(picture.at(x, y)), surface_red += red(picture.at(x, y));
  }
  EXPECT_GT(surface_blue, 500u);
  EXPECT_EQ(surface_red, 0u);
  std::vector<Rgb> bar;
  for (unsigned x = plot_right; x < picture.width && bar.empty(); ++x) {
    std::vector<Rgb> column;
    for (unsigned y = 0; y < picture.height; ++y) {
      if (red(picture.at(x, y)) || blue(picture.at(x, y))) column.push_back(picture.at(x, y));
    }
    if (column.size() > picture.height / 2) bar = column;
  }
  ASSERT_FALSE(bar.empty()) << "no colour bar of the potential";
  EXPECT_TRUE(blue(bar.front()) && red(bar.back()));

  // The same cube moved by half a bohr is another frame: refused, nothing written.
  std::ifstream in(cube);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::istringstream third(lines.at(2));
  long long atoms = 0;
  double x = 0, y = 0, z = 0;
  third >> atoms >> x >> y >> z;
  lines[2] = std::to_string(atoms) + " " + std::to_string(x + 0.5) + " " + std::to_string(y) + " " + std::to_string(z);
  std::string moved_text;
  for (const std::string& line : lines) moved_text += line + "\n";
  const std::string moved = out.write("moved.cube", moved_text);
  std::filesystem::remove(page);
  const auto refused = run_program(viewer_program(), view_of(project, "0.05", {"--colour-by", moved}));
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find(moved + " (--colour-by): not the grid of " + project + " (SURFRHOO): its origin is"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(std::filesystem::exists(page));
}

// The water dimer: the donor's H at (-0.600, 0.041, 0) Å, the acceptor's O
// at (1.351, 0.111, 0).
TEST(ProjectColouringEndToEnd, TheWaterDimersHydrogenBondIsBlueOnTheNciScale) {
  TempDir dir, out;
  const std::string project = set_up_project(
      dir,
      "  8  -1.551007  -0.114520   0.000000\n  1  -1.934259   0.762503   0.000000\n"
      "  1  -0.599677   0.040712   0.000000\n  8   1.350625   0.111469   0.000000\n"
      "  1   1.680398  -0.373741  -0.758561\n  1   1.680398  -0.373741   0.758561\n");
  ASSERT_FALSE(project.empty());
  const std::string plot = out.path() + "/nci.png", vti = out.path() + "/nci.vti", vts = out.path() + "/nci.vts";
  const auto run = run_program(viewer_program(),
                               view_of(project, "0.01", {"--nci", "--nci-plot", plot, "--vti", vti, "--vts", vts}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(plot));
  const nlohmann::json figure = figure_json_of_page(read_file(saved_page(project)));
  const auto& axis = figure["layout"]["coloraxis2"];
  EXPECT_EQ(axis["cmin"].get<double>(), -0.05);
  EXPECT_EQ(axis["cmax"].get<double>(), 0.05);
  EXPECT_NE(axis["colorbar"]["title"]["text"].get<std::string>().find("sign(λ₂)ρ"), std::string::npos) << axis;
  const auto traces = coloured_traces(figure);
  ASSERT_EQ(traces.size(), 1u) << "one NCI surface";
  const auto& surface = traces.front();
  EXPECT_EQ(surface["name"], "NCI surface s = 0.5");
  const std::vector<double> xs = typed_array_values(surface["x"]), ys = typed_array_values(surface["y"]),
                            zs = typed_array_values(surface["z"]), values = typed_array_values(surface["intensity"]);
  // The page is in grid steps: 0.1 Å from the window's corner.
  std::vector<double> between;
  for (std::size_t n = 0; n < values.size(); ++n) {
    const double x = -2.5 + 0.1 * xs[n], y = -1.5 + 0.1 * ys[n], z = -1 + 0.1 * zs[n];
    if (x > -0.2 && x < 0.9 && std::fabs(y) < 0.8 && std::fabs(z) < 0.8) between.push_back(values[n]);
  }
  ASSERT_GT(between.size(), 30u);
  std::sort(between.begin(), between.end());
  EXPECT_LT(between[between.size() * 9 / 10], -0.005);
  EXPECT_GT(between.front(), -0.05);

  // VTK reads both fields beside the density, on the project's grid: where
  // sign(λ₂)ρ is the bond's, s falls below the surface's level (the coarse
  // stand-in grid keeps it from zero); the faces are left out.
  const VtiReadBack image = read_back_vti(vti);
  ASSERT_TRUE(image.read);
  ASSERT_EQ(image.array_order, (std::vector<std::string>{"SURFRHOO", "s", "sign_lambda2_rho"}));
  EXPECT_EQ(image.dimensions, (std::array<long long, 3>{51, 31, 21}));
  const auto& s = image.point_arrays.at("s").values;
  const auto& signed_rho = image.point_arrays.at("sign_lambda2_rho").values;
  ASSERT_EQ(s.size(), 51u * 31u * 21u);
  ASSERT_EQ(signed_rho.size(), s.size());
  double lowest_s = 1e9;
  for (std::size_t n = 0; n < s.size(); ++n) {
    if (signed_rho[n] > -0.04 && signed_rho[n] < -0.01) lowest_s = std::min(lowest_s, s[n]);
  }
  EXPECT_LT(lowest_s, 0.5);
  EXPECT_TRUE(std::isnan(s.front()) && std::isnan(signed_rho.back()));

  // The structured grid carries the same arrays, value for value.
  const auto read = run_program("/usr/bin/python3", {NEROVIX_SOURCE_DIR "/tests/support/read_vts.py", vts});
  ASSERT_EQ(read.exit_status, 0) << read.err;
  const nlohmann::json grid = nlohmann::json::parse(read.out);
  EXPECT_EQ(grid["array_order"], image.array_order);
  for (const std::string name : {"s", "sign_lambda2_rho"}) {
    const auto& back = image.point_arrays.at(name).values;
    ASSERT_EQ(grid["arrays"][name].size(), back.size()) << name;
    for (std::size_t n = 0; n < back.size(); ++n) {
      const double v = std::strtod(grid["arrays"][name][n].get<std::string>().c_str(), nullptr);
      ASSERT_TRUE(std::isnan(v) ? std::isnan(back[n]) : v == back[n]) << name << " " << n;
    }
  }
}
