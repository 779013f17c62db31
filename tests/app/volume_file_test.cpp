// `view FILE` with a volume file from another code, as a user runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "../figures/workbook/workbook_read_back.h"
#include "figures/colours/signed_colours.h"
#include "base/text_lines.h"
#include "formats/cube_format.h"
#include "support/page_json.h"
#include "support/psi4_density.h"
#include "support/qe_density.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix::testing;

namespace {

const std::vector<std::string> scene_options = {"--isosurfaces", "5", "--opacity", "0.5", "--min", "0.01",
                                                "--max", "0.3", "--no-show"};

std::vector<std::string> view_of(const std::string& file, std::vector<std::string> more) {
  std::vector<std::string> arguments = {"view", file};
  arguments.insert(arguments.end(), scene_options.begin(), scene_options.end());
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// psi4's water density every 0.1 bohr, copied into `dir` as water.cube.
std::string water_cube_in(const TempDir& dir) {
  const std::string cube = dir.path() + "/water.cube";
  std::filesystem::copy_file(psi4_density_cube(psi4_water(), 0.1), cube);
  return cube;
}

// A Gaussian blob sampled on a small cube grid whose axes are `steps` (bohr),
// centred at grid point (5, 5, 5), with no atoms.
std::string blob_cube(const std::array<std::array<double, 3>, 3>& steps, std::array<double, 3> centre_offset = {}) {
  std::ostringstream text;
  text << "blob\nfor a test\n    0   0.0 0.0 0.0\n";
  for (const auto& step : steps) text << "   11 " << step[0] << " " << step[1] << " " << step[2] << "\n";
  int on_line = 0;
  for (int i = 0; i < 11; ++i) {
    for (int j = 0; j < 11; ++j) {
      for (int k = 0; k < 11; ++k) {
        double r2 = 0;
        for (int a = 0; a < 3; ++a) {
          const double d = (i - 5) * steps[0][a] + (j - 5) * steps[1][a] + (k - 5) * steps[2][a] - centre_offset[a];
          r2 += d * d;
        }
        text << std::exp(-r2) << (++on_line % 6 == 0 ? "\n" : " ");
      }
    }
  }
  return text.str() + "\n";
}

const std::array<std::array<double, 3>, 3> skewed_steps = {{{0.2, 0, 0}, {-0.1, 0.17, 0}, {0.05, 0.05, 0.15}}};

struct Marker {
  double x, y, z;
};

std::map<std::string, Marker> markers_of(const nlohmann::json& figure) {
  std::map<std::string, Marker> markers;
  for (const auto& trace : figure["data"]) {
    if (trace["type"] == "scatter3d" && trace.contains("name")) {
      markers[trace["name"]] = {trace["x"][0], trace["y"][0], trace["z"][0]};
    }
  }
  return markers;
}

}  // namespace

// The command of the README on psi4's water: the real density's surfaces,
// its atoms, its two bond points on the O-H bonds and the bond paths, in a
// page saved beside the cube.
TEST(Volume, WaterFromPsi4DrawsItsDensityWithItsBondPoints) {
  TempDir dir;
  const std::string cube = water_cube_in(dir);
  const auto result =
      run_program(viewer_program(), view_of(cube, {"--atoms", "--bcps", "--bond-paths", "--meshes", "--html"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // The counts, the note on the cusps, and each bond point with the digits
  // its grid error allows: ρ to 4 digits, ∇²ρ to 2 or 3.
  const std::vector<std::string_view> told = nerovix::split_lines(result.err);
  ASSERT_EQ(told.size(), 4u) << result.err;
  EXPECT_EQ(told[0], "nerovix-viewer: water.cube: 3 nuclei, 2 bond, 0 ring and 0 cage critical points on the grid");
  EXPECT_EQ(told[1],
            "nerovix-viewer: water.cube: the properties at 3 nuclei are left empty: no grid resolves the density's cusp "
            "there");
  for (const auto& [line, ends] : {std::pair{told[2], "BCP1 O-1 H-2"}, std::pair{told[3], "BCP2 O-1 H-3"}}) {
    EXPECT_EQ(line.rfind(std::string("nerovix-viewer: water.cube: ") + ends + ": rho 0.377", 0), 0u) << line;
    EXPECT_NE(line.find(" ± 0.000"), std::string::npos) << line;
    EXPECT_NE(line.find(", laplacian -2.9"), std::string::npos) << line;
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"plotly.min.js", "water.cube", "water.cube.html"}));

  const nlohmann::json figure = figure_json_of_page(read_file(dir.path() + "/water.cube.html"));
  EXPECT_EQ(figure["layout"]["title"]["text"], "water.cube, 5 isosurfaces, Min=0.01 a.u., Max=0.3 a.u.");
  // Seen from -y: x increases to the right, as in other codes' viewers.
  EXPECT_EQ(figure["layout"]["scene"]["camera"]["eye"], (nlohmann::json{{"x", 0}, {"y", -20}, {"z", 0}}));
  std::vector<std::string> surfaces;
  std::size_t lines = 0;
  for (const auto& trace : figure["data"]) {
    if (trace["type"] == "mesh3d") surfaces.push_back(trace["name"]);
    if (trace.value("mode", "") == "lines") ++lines;
  }
  // The levels as the page names them, every digit of the double.
  EXPECT_EQ(surfaces, (std::vector<std::string>{"0.01", "0.08249999999999999", "0.155", "0.22749999999999998",
                                                "0.3", "caps"}));
  EXPECT_EQ(lines, 2u);
  // The outermost surface wraps the molecule: in bohr, around the nuclei.
  const auto x = typed_array_values(figure["data"][0]["x"]);
  ASSERT_FALSE(x.empty());
  EXPECT_LT(*std::min_element(x.begin(), x.end()), -1.431 - 1.0);
  EXPECT_GT(*std::max_element(x.begin(), x.end()), 1.431 + 1.0);

  const auto markers = markers_of(figure);
  ASSERT_EQ(markers.size(), 5u);
  const Marker o = markers.at("O1"), h2 = markers.at("H2"), h3 = markers.at("H3");
  EXPECT_NEAR(o.y, 0.221665, 1e-9);
  EXPECT_NEAR(h2.x, 1.430901, 1e-9);
  // Each bond point on its O-H bond, nearer the hydrogen, in the plane.
  for (const auto& [name, h] : {std::pair{"BCP1", h2}, std::pair{"BCP2", h3}}) {
    SCOPED_TRACE(name);
    const Marker b = markers.at(name);
    const double ux = h.x - o.x, uy = h.y - o.y;
    const double t = ((b.x - o.x) * ux + (b.y - o.y) * uy) / (ux * ux + uy * uy);
    const double off = std::fabs((b.x - o.x) * uy - (b.y - o.y) * ux) / std::hypot(ux, uy);
    EXPECT_GT(t, 0.6);
    EXPECT_LT(t, 0.9);
    EXPECT_LT(off, 0.02);
    EXPECT_LT(std::fabs(b.z), 1e-6);
  }
}

// The report beside the cube, read back by openpyxl: the project's sheets
// from the file's atoms and the points found, and the eigenvalues.
TEST(Volume, TheReportHoldsTheAtomsThePointsAndTheirEigenvalues) {
  TempDir dir;
  const std::string cube = water_cube_in(dir);
  const auto result = run_program(viewer_program(), view_of(cube, {"--report"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const auto sheets = read_back_workbook(dir.path() + "/water.cube_report.xlsx");
  std::vector<std::string> names;
  for (const auto& sheet : sheets) names.push_back(sheet.name);
  ASSERT_EQ(names, (std::vector<std::string>{"primitive", "true_atoms", "bcp", "properties", "rcp", "ccp",
                                             "eigenvalues"}));
  const auto text = [](const ReadSheet& sheet, const std::string& cell) {
    const auto found = sheet.cells.find(cell);
    return found == sheet.cells.end() ? std::string("(empty)") : found->second.value;
  };
  const ReadSheet& primitive = sheets[0];
  EXPECT_EQ(text(primitive, "B1"), "ELEMENT");
  EXPECT_EQ(primitive.cells.at("B2").number(), 8.0);
  EXPECT_EQ(primitive.cells.at("F4").number(), 1.0);  // TRUE: every atom of the file
  EXPECT_EQ(text(primitive, "A5"), "(empty)");

  const ReadSheet& properties = sheets[3];
  const std::vector<std::string> header = {text(properties, "B1"), text(properties, "C1"), text(properties, "D1"),
                                           text(properties, "E1"), text(properties, "F1"), text(properties, "G1"),
                                           text(properties, "H1"), text(properties, "I1")};
  EXPECT_EQ(header, (std::vector<std::string>{"ELEM1", "ELEM2", "BCP_ELEM", "LAP", "RHO", "LAP_ERROR", "RHO_ERROR",
                                              "(empty)"}));
  EXPECT_GT(properties.cells.at("H2").number(), 0.0);  // the grid's error in ρ
  EXPECT_LT(properties.cells.at("H2").number(), 1e-3);
  EXPECT_EQ(text(properties, "B2") + " " + text(properties, "C2") + " " + text(properties, "D2"), "O-1 H-2 O-H");
  EXPECT_EQ(text(properties, "C3"), "H-3");
  const double rho = properties.cells.at("F2").number();
  EXPECT_GT(rho, 0.3);
  EXPECT_LT(rho, 0.45);
  EXPECT_LT(properties.cells.at("E2").number(), 0.0);  // a shared interaction: charge piles up

  EXPECT_EQ(text(sheets[4], "A1") + text(sheets[5], "A1"), "(empty)(empty)");  // no ring, no cage
  const ReadSheet& eigenvalues = sheets[6];
  std::string header_row;
  for (const char* column : {"B", "C", "G", "H", "I", "J", "K", "M", "R", "T"}) {
    header_row += text(eigenvalues, std::string(column) + "1") + " ";
  }
  EXPECT_EQ(header_row, "TYPE NAME LAMBDA1 LAMBDA2 LAMBDA3 ELLIPTICITY RHO POSITION_ERROR_ANGSTROM RHO_ERROR NOTE ");
  const std::vector<std::string> types = {text(eigenvalues, "B2"), text(eigenvalues, "B3"), text(eigenvalues, "B4"),
                                          text(eigenvalues, "B5"), text(eigenvalues, "B6"), text(eigenvalues, "B7")};
  EXPECT_EQ(types, (std::vector<std::string>{"(3,-3)", "(3,-3)", "(3,-3)", "(3,-1)", "(3,-1)", "(empty)"}));
  EXPECT_EQ(text(eigenvalues, "C2") + " " + text(eigenvalues, "C5"), "O-1 BCP1");
  // A nucleus's cusp: its properties empty, and why.
  EXPECT_EQ(text(eigenvalues, "G2") + text(eigenvalues, "J2") + text(eigenvalues, "K2"), "(empty)(empty)(empty)");
  EXPECT_EQ(text(eigenvalues, "T2"), "at a nucleus: no grid resolves the cusp");
  const double l1 = eigenvalues.cells.at("G5").number(), l2 = eigenvalues.cells.at("H5").number();
  EXPECT_LT(l1, 0.0);
  EXPECT_GT(eigenvalues.cells.at("I5").number(), 0.0);
  EXPECT_GT(eigenvalues.cells.at("Q5").number(), 0.0);  // the ellipticity's error
  EXPECT_NEAR(eigenvalues.cells.at("J5").number(), l1 / l2 - 1, 1e-12);
}

TEST(Volume, OptionsThatNeedAProjectAreRefused) {
  TempDir dir;
  dir.write("blob.cube", blob_cube({{{0.2, 0, 0}, {0, 0.2, 0}, {0, 0, 0.2}}}));
  dir.write("notes.txt", "no volume\n");
  dir.write("skewed.cube", blob_cube(skewed_steps));
  const std::string blob = blob_cube({{{0.2, 0, 0}, {0, 0.2, 0}, {0, 0, 0.2}}});
  dir.write("short.cube", blob.substr(0, blob.rfind('\n', blob.size() - 2) + 1));  // the last line lost
  const struct {
    std::string file;
    std::vector<std::string> more;
    int status;
    std::string message;
  } cases[] = {
      {"blob.cube", {"--chart", "1"}, 2, "--chart needs the kinetic energy densities of a project's topology run"},
      {"blob.cube", {"--slices", "20"}, 2,
       "--slices is the slice count of a project; a volume file holds its own grid"},
      {"blob.cube", {"--explore", "--field", "SURFRHOO,SURFLAPP"}, 2,
       "--field takes one keyword with a volume file, which holds one field"},
      {"blob.cube", {"--section", "z:3"}, 2, "--section is an option of the explore page: it needs --explore"},
      {"blob.cube", {"--subtract", dir.path()}, 2,
       "--subtract takes volume files with a volume file, and " + dir.path() + " is none"},
      {"skewed.cube", {"--profile", dir.path() + "/profile.csv", "--profile-axis", "z"}, 1,
       "/skewed.cube: profile: axis c of the grid does not run along z; name it c instead"},
      {"notes.txt", {}, 1, "/notes.txt"},
      {"short.cube", {}, 1, "/short.cube, line 227: the values end after 1326 values, the grid asks for 1331"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto result = run_program(viewer_program(), view_of(dir.path() + "/" + c.file, c.more));
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"blob.cube", "notes.txt", "short.cube", "skewed.cube"}));
}

// Quantum ESPRESSO's valence density of silicon: the run says it is a
// valence density, once; its maxima off the atoms are NNA1 to NNA8 in the
// message and on the page, and every bond path ends at one of them.
TEST(Volume, AValenceDensityNamesItsNonNuclearMaximaAndSaysWhatToViewInstead) {
  TempDir dir;
  const std::string xsf = dir.path() + "/si.xsf";
  std::filesystem::copy_file(nerovix::testing::qe_silicon_density_xsf(), xsf);
  const auto result = run_program(viewer_program(), view_of(xsf, {"--atoms", "--bond-paths", "--html"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::vector<std::string_view> told = nerovix::split_lines(result.err);
  ASSERT_GE(told.size(), 2u) << result.err;
  EXPECT_EQ(told[0],
            "nerovix-viewer: si.xsf: 0 nuclei, 8 non-nuclear maxima (NNA1 to NNA8), 16 bond, 12 ring and 4 cage "
            "critical points on the grid");
  EXPECT_EQ(told[1],
            "nerovix-viewer: si.xsf: the density has no maximum at 2 of its 2 atoms: a valence density, whose maxima "
            "are not the nuclei; topology needs the all-electron density (for a VASP run, the sum of AECCAR0 and "
            "AECCAR2)");
  EXPECT_EQ(result.err.find("valence density", result.err.find("valence density") + 1), std::string::npos);
  EXPECT_EQ(result.err.find("Morse"), std::string::npos);
  EXPECT_EQ(result.err.find("?"), std::string::npos);  // every path ends at a named maximum
  EXPECT_EQ(result.err.find("close atom pair"), std::string::npos);  // the atoms have no nuclei to join

  const nlohmann::json figure = figure_json_of_page(read_file(dir.path() + "/si.xsf.html"));
  const std::map<std::string, Marker> markers = markers_of(figure);
  std::vector<Marker> maxima;
  for (int n = 1; n <= 8; ++n) {
    ASSERT_EQ(markers.count("NNA" + std::to_string(n)), 1u) << n;
    maxima.push_back(markers.at("NNA" + std::to_string(n)));
  }
  EXPECT_EQ(markers.count("NNA9"), 0u);
  // Each path's end stands on a maximum or on one of its images one cell away.
  const double a = 10.26 / 2;
  const std::array<std::array<double, 3>, 3> cell{{{-a, 0, a}, {0, a, a}, {-a, a, 0}}};
  const auto on_a_maximum = [&](double x, double y, double z) {
    for (const Marker& m : maxima) {
      for (int u = -1; u <= 1; ++u) {
        for (int v = -1; v <= 1; ++v) {
          for (int w = -1; w <= 1; ++w) {
            const double dx = m.x + u * cell[0][0] + v * cell[1][0] + w * cell[2][0] - x;
            const double dy = m.y + u * cell[0][1] + v * cell[1][1] + w * cell[2][1] - y;
            const double dz = m.z + u * cell[0][2] + v * cell[1][2] + w * cell[2][2] - z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < 1e-3) return true;
          }
        }
      }
    }
    return false;
  };
  std::size_t paths = 0;
  for (const auto& trace : figure["data"]) {
    if (trace.value("mode", "") != "lines") continue;
    ++paths;
    for (std::size_t end = 0; end < 2; ++end) {
      EXPECT_TRUE(on_a_maximum(trace["x"][end], trace["y"][end], trace["z"][end])) << trace.dump();
    }
  }
  EXPECT_EQ(paths, 16u);
}

// psi4's water every 0.5 bohr: the grid loses both O-H bond points, and the
// run says so with the grid step, beside the broken Morse sum.
TEST(Volume, ACoarseGridThatLosesBondPointsSaysSoWithItsStep) {
  TempDir dir;
  const std::string cube = dir.path() + "/coarse.cube";
  std::filesystem::copy_file(psi4_density_cube(psi4_water(), 0.5), cube);
  const auto result = run_program(viewer_program(), view_of(cube, {"--bcps"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.err.find("nerovix-viewer: coarse.cube: 2 close atom pairs have no bond point; the grid step of 0.5 "
                            "bohr may be too coarse\n"),
            std::string::npos)
      << result.err;
}

// A maximum within the margin of the box's face is dropped, so the points
// left cannot add up: the run says so, with the counts, and goes on.
// water.cube and water.xsf side by side: each keeps its own page and report.
// Every target is checked before the first is written: a cube target in a
// missing directory leaves no report, and the volume file is never an output.
TEST(Volume, OutputsBesideAFileKeepItsWholeNameAndAreCheckedFirst) {
  TempDir dir;
  const std::string cube = dir.write("water.cube", blob_cube({{{0.2, 0, 0}, {0, 0.2, 0}, {0, 0, 0.2}}}));
  std::ostringstream xsf;
  xsf << "ATOMS\n 8 0 0 0\nBEGIN_BLOCK_DATAGRID_3D\n blob\n BEGIN_DATAGRID_3D_rho\n 5 5 5\n 0 0 0\n 1 0 0\n 0 1 0\n"
         " 0 0 1\n";
  for (int n = 0; n < 125; ++n) xsf << " " << std::exp(-0.2 * std::abs(n % 5 - 2) - 0.2 * std::abs(n / 5 % 5 - 2)) << "\n";
  xsf << " END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n";
  const std::string xsf_file = dir.write("water.xsf", xsf.str());
  for (const std::string& file : {cube, xsf_file}) {
    const auto result = run_program(viewer_program(), view_of(file, {"--html", "--report"}));
    ASSERT_EQ(result.exit_status, 0) << result.err;
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"plotly.min.js", "water.cube", "water.cube.html",
                                                            "water.cube_report.xlsx", "water.xsf", "water.xsf.html",
                                                            "water.xsf_report.xlsx"}));
  EXPECT_NE(read_file(dir.path() + "/water.cube.html"), read_file(dir.path() + "/water.xsf.html"));

  TempDir fresh;
  const std::string lone = fresh.write("water.cube", read_file(cube));
  const struct {
    std::vector<std::string> options;
    int exit_status;
    std::string message;
  } refused[] = {
      {{"--cube", "/nonexistent/x.cube"}, 1, "/nonexistent/x.cube: cannot be written: its directory /nonexistent is missing"},
      {{"--cube", lone}, 2, "--cube " + lone + " is a file this run reads: an output never replaces an input"},
      {{"--basins-from", xsf_file, "--vti", xsf_file}, 2, "--vti " + xsf_file + " is a file this run reads"},
      {{"--add", xsf_file, "--glb", xsf_file}, 2, "--glb " + xsf_file + " is a file this run reads"},
      {{"--xsf", fresh.path() + "/water.cube.html"}, 2, "--html " + fresh.path() + "/water.cube.html is the file --xsf writes"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> more = {"--html", "--report"};
    more.insert(more.end(), c.options.begin(), c.options.end());
    const auto result = run_program(viewer_program(), view_of(lone, more));
    EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(names_in(fresh.path()), std::vector<std::string>{"water.cube"});
    EXPECT_EQ(read_file(lone), read_file(cube));
  }
}

TEST(Volume, ABrokenMorseSumIsToldWithTheCounts) {
  TempDir dir;
  // The blob's centre 0.1 bohr inside the first x face.
  dir.write("face.cube", blob_cube({{{0.2, 0, 0}, {0, 0.2, 0}, {0, 0, 0.2}}}, {-0.9, 0, 0}));
  const auto result = run_program(viewer_program(), view_of(dir.path() + "/face.cube", {"--bcps"}));
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.err.find("nerovix-viewer: the critical points of face.cube break the Morse relation: 0 nuclei - "
                            "0 bonds + 0 rings - 0 cages = 0, a molecule needs 1\n"),
            std::string::npos)
      << result.err;

  const auto whole = run_program(viewer_program(), view_of(dir.path() + "/face.cube", {}));
  EXPECT_EQ(whole.err, "");  // no point asked for, no search
}

// A grid whose axes lean: the page's axes enclose the leaning cell, and
// --cube writes the same grid back.
TEST(Volume, ASkewedGridKeepsItsShapeOnThePageAndInTheCubeWritten) {
  TempDir dir;
  dir.write("skewed.cube", blob_cube(skewed_steps));
  const std::string copy = dir.path() + "/copy.cube";
  const auto result =
      run_program(viewer_program(), view_of(dir.path() + "/skewed.cube", {"--html", "--cube", copy, "--field",
                                                                           "SURFRHOO"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const nlohmann::json figure = figure_json_of_page(read_file(dir.path() + "/skewed.cube.html"));
  EXPECT_EQ(figure["layout"]["title"]["text"], "skewed.cube, 5 isosurfaces, SURFRHOO, Min=0.01 a.u., Max=0.3 a.u.");
  const auto& scene = figure["layout"]["scene"];
  // Ten steps back along the second axis: x reaches -1 bohr; forward along
  // the first and third: 2 + 0.5 bohr.
  EXPECT_NEAR(scene["xaxis"]["range"][0].get<double>(), -1.0, 1e-9);
  EXPECT_NEAR(scene["xaxis"]["range"][1].get<double>(), 2.5, 1e-9);
  EXPECT_NEAR(scene["yaxis"]["range"][1].get<double>(), 2.2, 1e-9);
  // The innermost surface is centred where the leaning axes put grid point
  // (5, 5, 5), and every vertex lies inside the cell.
  const std::size_t innermost = 4;
  const auto x = typed_array_values(figure["data"][innermost]["x"]);
  const auto y = typed_array_values(figure["data"][innermost]["y"]);
  const auto z = typed_array_values(figure["data"][innermost]["z"]);
  ASSERT_FALSE(x.empty());
  double mean[3] = {0, 0, 0};
  for (std::size_t v = 0; v < x.size(); ++v) {
    const double k = z[v] / 0.15;
    const double j = (y[v] - 0.05 * k) / 0.17;
    const double i = (x[v] + 0.1 * j - 0.05 * k) / 0.2;
    for (const double g : {i, j, k}) {
      EXPECT_GE(g, -1e-4);
      EXPECT_LE(g, 10 + 1e-4);
    }
    mean[0] += x[v] / static_cast<double>(x.size());
    mean[1] += y[v] / static_cast<double>(x.size());
    mean[2] += z[v] / static_cast<double>(x.size());
  }
  EXPECT_NEAR(mean[0], 0.75, 0.01);
  EXPECT_NEAR(mean[1], 1.1, 0.01);
  EXPECT_NEAR(mean[2], 0.75, 0.01);

  const nerovix::Volume original = nerovix::read_cube_file(dir.path() + "/skewed.cube");
  const nerovix::Volume written = nerovix::read_cube_file(copy);
  EXPECT_EQ(written.counts, original.counts);
  for (std::size_t a = 0; a < 3; ++a) {
    EXPECT_EQ(written.steps[a].x, original.steps[a].x);
    EXPECT_EQ(written.steps[a].y, original.steps[a].y);
    EXPECT_EQ(written.steps[a].z, original.steps[a].z);
  }
  EXPECT_EQ(written.values, original.values);
}

// A crystal's cell is drawn whole: the plane where the field crosses the
// level between the last stored point and the first one's image is there.
TEST(Volume, ACrystalCellIsDrawnUpToItsFarFaces) {
  // 8 points per cell edge of 2 Å (XSF writes the end points too, 9 per
  // axis); the field crosses 0.5 at x = 3.5 and 7.5 steps.
  std::ostringstream xsf;
  xsf << "CRYSTAL\nPRIMVEC\n 2.0 0 0\n 0 2.0 0\n 0 0 2.0\nPRIMCOORD\n 1 1\n 12 0.0 0.0 0.0\n"
      << "BEGIN_BLOCK_DATAGRID_3D\n planes\n BEGIN_DATAGRID_3D_planes\n 9 9 9\n 0 0 0\n 2.0 0 0\n 0 2.0 0\n 0 0 2.0\n";
  for (int k = 0; k < 9; ++k) {
    for (int j = 0; j < 9; ++j) {
      for (int i = 0; i < 9; ++i) xsf << " " << 0.5 + 0.4 * std::cos(2 * M_PI * (i - 1.5) / 8);
      xsf << "\n";
    }
  }
  xsf << " END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n";
  TempDir dir;
  dir.write("planes.xsf", xsf.str());
  const auto result = run_program(viewer_program(), {"view", dir.path() + "/planes.xsf", "--isosurfaces", "2",
                                                     "--opacity", "1", "--min", "0.5", "--max", "0.6", "--html",
                                                     "--no-show"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const nlohmann::json figure = figure_json_of_page(read_file(dir.path() + "/planes.xsf.html"));
  ASSERT_EQ(figure["data"][0]["name"], "0.5");
  const double step = 0.25 / 0.5291772083;  // bohr
  std::set<long long> planes;  // in half steps
  for (const double x : typed_array_values(figure["data"][0]["x"])) planes.insert(std::llround(2 * x / step));
  EXPECT_EQ(planes, (std::set<long long>{7, 15}));
  EXPECT_NEAR(figure["layout"]["scene"]["xaxis"]["range"][1].get<double>(), 8 * step, 1e-9);
}

// --signed on a volume file: the diverging colours centred at zero, with
// the colour range symmetric about zero whatever the levels; without it the
// scene keeps Viridis over the levels.
TEST(Volume, SignedColoursAreCentredAtZero) {
  TempDir dir;
  dir.write("blob.cube", blob_cube({{{0.2, 0, 0}, {0, 0.2, 0}, {0, 0, 0.2}}}));
  // A field that falls from +0.5 to -0.5 across the box, so both signs
  // have a surface.
  std::ostringstream ramp;
  ramp << "ramp\nboth signs\n    0   0.0 0.0 0.0\n   11 0.2 0 0\n   11 0 0.2 0\n   11 0 0 0.2\n";
  for (int i = 0; i < 11; ++i) {
    for (int n = 0; n < 121; ++n) ramp << (5 - i) / 10.0 << (n % 11 == 10 ? "\n" : " ");
  }
  dir.write("ramp.cube", ramp.str());
  const struct {
    std::string file, min, max;
    bool signed_colours;
    double cmin, cmax;
  } cases[] = {
      {"ramp", "-0.3", "0.3", true, -0.3, 0.3},
      {"blob", "0.01", "0.3", true, -0.3, 0.3},
      {"blob", "0.01", "0.3", false, 0.01, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + (c.signed_colours ? " signed" : ""));
    std::vector<std::string> arguments = {"view", dir.path() + "/" + c.file + ".cube", "--isosurfaces", "2",
                                          "--opacity", "1", "--min", c.min, "--max", c.max, "--html", "--no-show"};
    if (c.signed_colours) arguments.push_back("--signed");
    const auto result = run_program(viewer_program(), arguments);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const nlohmann::json figure = figure_json_of_page(read_file(dir.path() + "/" + c.file + ".cube.html"));
    const nlohmann::json& axis = figure["layout"]["coloraxis"];
    EXPECT_EQ(axis["cmin"].get<double>(), c.cmin);
    EXPECT_EQ(axis["cmax"].get<double>(), c.cmax);
    EXPECT_EQ(axis["colorscale"] == nerovix::signed_colour_scale(), c.signed_colours) << axis["colorscale"];
    if (c.file == "ramp") {
      // Both surfaces are there, one of each sign.
      for (std::size_t n = 0; n < 2; ++n) {
        const auto values = typed_array_values(figure["data"][n]["intensity"]);
        ASSERT_FALSE(values.empty());
        EXPECT_NEAR(values.front(), n == 0 ? -0.3 : 0.3, 1e-6);
      }
    }
  }
}

// The README's section on volume files tells every option that takes one.
TEST(Volume, TheReadmeSectionTellsEveryOptionThatTakesAVolumeFile) {
  const std::string readme = read_file(NEROVIX_SOURCE_DIR "/README.md");
  const std::size_t start = readme.find("\n### Viewing a volume file\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = readme.find("\n#", start + 1);
  const std::string section = readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
  for (const char* option : {"`--html`", "`--report`", "`--cube FILE`", "`--chgcar FILE`", "`--signed`", "`--xsf FILE`", "`--glb FILE`",
                             "`--vti FILE`", "`--explore`", "`--png FILE`"}) {
    EXPECT_NE(section.find(std::string("\n- ") + option), std::string::npos) << option;
  }
}
