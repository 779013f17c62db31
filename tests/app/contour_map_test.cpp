// `view FILE --contour-map AXIS:INDEX MAP` as a user runs it, the map read
// back by Python's xml.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "formats/volume_file.h"
#include "support/psi4_density.h"
#include "support/run_program.h"
#include "support/svg_read_back.h"
#include "support/temp_dir.h"

using namespace nerovix::testing;

namespace {

std::vector<std::string> view_of(const std::string& file, std::vector<std::string> more) {
  std::vector<std::string> arguments = {"view", file, "--isosurfaces", "1", "--opacity", "1", "--min", "0.01",
                                        "--max", "0.01", "--no-show"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

std::size_t count_of(const std::vector<SvgPath>& paths, const std::function<bool(const SvgPath&)>& kind) {
  return static_cast<std::size_t>(std::count_if(paths.begin(), paths.end(), kind));
}

TEST(ContourMapProgram, WatersPlaneShowsItsThreeAtomsTwoBondPointsAndTwoBondPaths) {
  const TempDir dir;
  const std::string cube = dir.path() + "/water.cube";
  std::filesystem::copy_file(psi4_density_cube(psi4_water(), 0.1), cube);
  // The layer nearest the molecule's plane (z = 0).
  const nerovix::Volume volume = nerovix::read_volume_file(cube);
  const long long layer = std::llround(-volume.origin.z / volume.steps[2].z);
  const std::string map = dir.path() + "/water.svg";
  const auto result = run_program(viewer_program(), view_of(cube, {"--contour-map", "z:" + std::to_string(layer), map}));
  ASSERT_EQ(result.exit_status, 0) << result.err;

  const auto paths = read_svg_paths(map);
  const auto filled = [](const char* colour) {
    return [colour](const SvgPath& p) { return p.curved && p.style_of("fill") == colour; };
  };
  EXPECT_EQ(count_of(paths, filled("rgb(100%,0%,0%)")), 2u);  // bond points
  EXPECT_EQ(count_of(paths, filled("rgb(0%,0%,100%)")), 3u);  // atoms
  EXPECT_EQ(count_of(paths, [](const SvgPath& p) {
              return p.style_of("stroke") == "rgb(0%,0%,0%)" && p.style_of("stroke-width") == "1.2" && p.points.size() == 3;
            }),
            2u);  // bond paths, nucleus to bond point to nucleus
  // Density levels from 0.001 up: closed lines round the molecule.
  EXPECT_GT(count_of(paths, [](const SvgPath& p) { return p.closed && p.points.size() > 40 && p.style_of("fill") == "none"; }),
            10u);

  // Its Laplacian from the density's spline: charge concentrated (negative,
  // dashed) about the bonds and the oxygen's lone pairs, depleted beyond.
  const std::string laplacian = dir.path() + "/laplacian.svg";
  const auto derived = run_program(viewer_program(), view_of(cube, {"--contour-map", "z:" + std::to_string(layer), laplacian,
                                                                    "--contour-of", "laplacian"}));
  ASSERT_EQ(derived.exit_status, 0) << derived.err;
  const auto lines = read_svg_paths(laplacian);
  const auto line_of = [](bool dashed) {
    return [dashed](const SvgPath& p) {
      return p.style_of("stroke-width") == "0.7" && p.points.size() > 20 && p.style_of("stroke-dasharray").empty() != dashed;
    };
  };
  EXPECT_GT(count_of(lines, line_of(true)), 5u);
  EXPECT_GT(count_of(lines, line_of(false)), 5u);
}

// A Gaussian on a 9 × 9 × 9 grid of 0.3 bohr, without atoms.
std::string blob_cube(const TempDir& dir) {
  std::ostringstream text;
  text << "blob\nfor a test\n    0   0.0 0.0 0.0\n";
  for (int a = 0; a < 3; ++a) text << "    9 " << (a == 0) * 0.3 << " " << (a == 1) * 0.3 << " " << (a == 2) * 0.3 << "\n";
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) {
      for (int k = 0; k < 9; ++k) text << std::exp(-0.09 * ((i - 4) * (i - 4) + (j - 4) * (j - 4) + (k - 4) * (k - 4))) << "\n";
    }
  }
  return dir.write("blob.cube", text.str());
}

TEST(ContourMapProgram, APlaneOrFileItCannotDrawIsRefusedNamingItAndNothingIsWritten) {
  const TempDir dir;
  const std::string cube = blob_cube(dir);
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"--contour-map", "w:3", dir.path() + "/m.svg"}, 2, "w:3"},
      {{"--contour-map", "z:3"}, 2, "--contour-map"},
      {{"--contour-levels", "0.1,0.2"}, 2, "needs --contour-map"},
      {{"--contour-map", "z:3", dir.path() + "/m.svg", "--contour-levels", "0.1,x"}, 2, "0.1,x"},
      {{"--contour-map", "z:9", dir.path() + "/m.svg"}, 1, "0 to 8"},
      {{"--contour-map", "c:1", dir.path() + "/m.svg"}, 1, "cell"},
      {{"--contour-map", "z:4", dir.path() + "/m.txt"}, 2, dir.path() + "/m.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const auto result = run_program(viewer_program(), view_of(cube, c.options));
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"blob.cube"});
  }
  // And the sound plane is drawn, its levels as given.
  const auto result = run_program(viewer_program(), view_of(cube, {"--contour-map", "x:4", dir.path() + "/m.svg",
                                                                   "--contour-levels", "0.5,0.25"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const auto paths = read_svg_paths(dir.path() + "/m.svg");
  EXPECT_EQ(count_of(paths, [](const SvgPath& p) { return p.closed && p.points.size() > 8; }), 2u);
}

}  // namespace

namespace {

// A crystal's cell face: rock salt (tests/app/write_vasp_family.py's
// CHGCAR_cell), whose face c:0 holds four of its eight atoms, at (0, 0),
// (½, 0), (0, ½) and (½, ½) of the face; the periodic plane gets its
// repeated end back, so the lines and the atoms' images run across the
// whole face: the corner atom four times, the two on the edges twice.
TEST(ContourMapProgram, ACellsFaceIsNamedByItsAxisAndHoldsTheAtomsOnIt) {
  const TempDir dir;
  const auto wrote = run_program("/usr/bin/python3", {NEROVIX_SOURCE_DIR "/tests/app/write_vasp_family.py", dir.path()});
  ASSERT_EQ(wrote.exit_status, 0) << wrote.err;
  const std::string map = dir.path() + "/face.svg";
  const auto result = run_program(viewer_program(), view_of(dir.path() + "/CHGCAR_cell", {"--contour-map", "c:0", map}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const auto paths = read_svg_paths(map);
  EXPECT_EQ(count_of(paths, [](const SvgPath& p) { return p.curved && p.style_of("fill") == "rgb(0%,0%,100%)"; }), 9u);
  EXPECT_GT(count_of(paths, [](const SvgPath& p) { return p.style_of("stroke-width") == "0.7"; }), 4u);
}

}  // namespace
