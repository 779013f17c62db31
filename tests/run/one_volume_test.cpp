// A project and the cube file it writes are one volume to every output:
// viewed, the cube file gives again the project's cube, XSF and VTK files,
// read back by ASE and VTK, at the same places in Å.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "support/cube_read_back.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/xsf_read_back.h"
#include "volume_project.h"

using namespace nerovix;
using namespace nerovix::testing::volume_project;
using nerovix::testing::read_back_cube;
using nerovix::testing::read_back_xsf;
using nerovix::testing::TempDir;

namespace {

nlohmann::json read_back_vts(const std::string& file) {
  const auto result = nerovix::testing::run_program("/usr/bin/python3", {NEROVIX_SOURCE_DIR "/tests/support/read_vts.py", file});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  return nlohmann::json::parse(result.out);
}

double number(const nlohmann::json& hex) { return std::strtod(hex.get<std::string>().c_str(), nullptr); }

// The cube file's run: its grid named as the project's field.
void view_file_with(const std::string& file, const std::string& cube, const std::string& xsf, const std::string& vts) {
  RunSettings settings = viewer_settings(file, "20");
  NoBrowser browser;
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
  services.cube_file = cube;
  services.xsf_file = xsf;
  services.vts_file = vts;
  run_viewing_stages(settings, services);
}

TEST(OneVolume, TheProjectsCubeViewedGivesTheProjectsFilesAgain) {
  TempDir project, out;
  write_project(project, 5);
  const std::string from_project = out.path() + "/project", from_file = out.path() + "/file";
  view_with(project.path(), "20", [&](ViewingServices& s) {
    s.cube_file = from_project + ".cube";
    s.xsf_file = from_project + ".xsf";
    s.vts_file = from_project + ".vts";
  });
  view_file_with(from_project + ".cube", from_file + ".cube", from_file + ".xsf", from_file + ".vts");

  const auto cube_p = read_back_cube(from_project + ".cube"), cube_f = read_back_cube(from_file + ".cube");
  ASSERT_TRUE(cube_p.read && cube_f.read);
  EXPECT_EQ(cube_f.shape, cube_p.shape);
  EXPECT_EQ(cube_f.data, cube_p.data);
  EXPECT_EQ(cube_f.origin, cube_p.origin);
  EXPECT_EQ(cube_f.cell, cube_p.cell);
  EXPECT_EQ(cube_f.numbers, cube_p.numbers);
  EXPECT_EQ(cube_f.positions, cube_p.positions);

  // The file's structure is the cube's molecule, the project's a slab: the
  // grid and the atoms agree.
  const auto xsf_p = read_back_xsf(from_project + ".xsf"), xsf_f = read_back_xsf(from_file + ".xsf");
  ASSERT_TRUE(xsf_p.read && xsf_f.read);
  EXPECT_EQ(xsf_f.shape, xsf_p.shape);
  EXPECT_EQ(xsf_f.data, xsf_p.data);
  EXPECT_EQ(xsf_f.numbers, xsf_p.numbers);
  ASSERT_EQ(xsf_f.positions.size(), xsf_p.positions.size());
  for (std::size_t n = 0; n < xsf_p.positions.size(); ++n) {
    for (std::size_t a = 0; a < 3; ++a) EXPECT_NEAR(xsf_f.positions[n][a], xsf_p.positions[n][a], 1e-12) << n;
  }

  const auto vts_p = read_back_vts(from_project + ".vts"), vts_f = read_back_vts(from_file + ".vts");
  EXPECT_EQ(vts_f["dimensions"], vts_p["dimensions"]);
  EXPECT_EQ(vts_f["arrays"]["SURFRHOO"], vts_p["arrays"]["SURFRHOO"]);
  // The project's structured grid places its layers at the heights its
  // outputs print (four digits), the cube at their even spacing.
  const double printed_digits = 5e-4 * 4.0;  // Å: half the last digit of heights up to 4 bohr
  ASSERT_EQ(vts_f["points"].size(), vts_p["points"].size());
  for (std::size_t n = 0; n < vts_p["points"].size(); ++n) {
    for (std::size_t a = 0; a < 3; ++a) {
      EXPECT_NEAR(number(vts_f["points"][n][a]), number(vts_p["points"][n][a]), a == 2 ? printed_digits : 1e-12)
          << "point " << n << " axis " << a;
    }
  }
}

}  // namespace
