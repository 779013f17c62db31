// Differences of stand-in projects through the command line. The stand-in's
// densities are promolecular, sums of atomic densities, so for a molecule AB
// and its parts A and B set up on the same window and heights,
// rho(AB) - rho(A) - rho(B) is zero to the rounding of the grid files, and
// rho(AB) - rho(A) is rho(B).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "support/cube_read_back.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix::testing;
namespace fs = std::filesystem;

namespace {

const std::string stand_in_directory = NEROVIX_BINARY_DIR "/tools";

// Water, its oxygen alone and its two hydrogens alone.
const char* const water_parts[][2] = {
    {"AB", "  8   0.000000   0.117300   0.000000\n  1   0.757200  -0.469200   0.000000\n"
           "  1  -0.757200  -0.469200   0.000000\n"},
    {"A", "  8   0.000000   0.117300   0.000000\n"},
    {"B", "  1   0.757200  -0.469200   0.000000\n  1  -0.757200  -0.469200   0.000000\n"},
};

// Sets up a calculation directory of `atoms` and waits for its map runs;
// returns the project directory, or "" after failing the test.
std::string set_up_project(const TempDir& dir, const std::string& name, const std::string& atoms) {
  const std::string calc = dir.path() + "/" + name;
  dir.write(name + "/fort.9", "TITLE " + name + "\nUNITS ANGSTROM\nATOMS\n" + atoms + "END\n");
  const auto setup = run_program(viewer_program(), {"setup", calc, "--properties", stand_in_directory, "--slices",
                                                    "20", "--x", "-2", "2", "0.2", "--y", "-2", "2", "0.2", "--z",
                                                    "-1", "1", "--maps", "SURFRHOO", "--name", "part"});
  EXPECT_EQ(setup.exit_status, 0) << setup.err;
  const std::string project = calc + "/pl2d_20_1_part";
  const auto status = run_program(viewer_program(), {"status", project, "--wait"});
  EXPECT_EQ(status.exit_status, 0) << status.out << status.err;
  return setup.exit_status == 0 && status.exit_status == 0 ? project : "";
}

// Views `project` less `subtract` with signed colours, writing the volume
// as `output`.cube and its profile as `output`.csv.
CubeReadBack view_cube(const std::string& project, const std::vector<std::string>& subtract, const std::string& output) {
  std::vector<std::string> arguments = {"view", project, "--field", "SURFRHOO", "--slices", "20", "--isosurfaces",
                                        "4", "--opacity", "0.5", "--min", "-0.01", "--max", "0.01", "--signed",
                                        "--no-show", "--cube", output + ".cube", "--profile", output + ".csv"};
  if (!subtract.empty()) arguments.push_back("--subtract");
  arguments.insert(arguments.end(), subtract.begin(), subtract.end());
  const auto view = run_program(viewer_program(), arguments);
  EXPECT_EQ(view.exit_status, 0) << view.err;
  return read_back_cube(output + ".cube");
}

// The `mean` column of a profile.
std::vector<double> profile_means(const std::string& file) {
  std::vector<double> means;
  const std::string text = read_file(file);
  std::size_t line = text.find('\n', text.find('\n') + 1) + 1;  // after the header and the column names
  while (line < text.size()) {
    const std::size_t first = text.find(',', line), second = text.find(',', first + 1);
    means.push_back(std::stod(text.substr(second + 1, text.find(',', second + 1) - second - 1)));
    line = text.find('\n', line) + 1;
  }
  return means;
}

}  // namespace

TEST(DifferenceEndToEnd, WaterMinusItsPartsIsZeroToTheDigitsOfTheGridFiles) {
  TempDir dir, out;
  std::vector<std::string> projects;
  for (const auto& [name, atoms] : water_parts) projects.push_back(set_up_project(dir, name, atoms));
  ASSERT_TRUE(std::none_of(projects.begin(), projects.end(), [](const std::string& p) { return p.empty(); }));

  std::vector<CubeReadBack> alone;
  for (std::size_t n = 0; n < 3; ++n) {
    alone.push_back(view_cube(projects[n], {}, out.path() + "/" + std::to_string(n)));
  }
  const CubeReadBack zero = view_cube(projects[0], {projects[1], projects[2]}, out.path() + "/zero");
  const CubeReadBack hydrogens = view_cube(projects[0], {projects[1]}, out.path() + "/hydrogens");
  for (const CubeReadBack& cube : alone) ASSERT_EQ(cube.data.size(), 21u * 21 * 21);
  ASSERT_EQ(zero.data.size(), 21u * 21 * 21);
  ASSERT_EQ(hydrogens.data.size(), 21u * 21 * 21);

  // The grid files carry eight significant digits: each value is off by at
  // most 5e-8 of itself.
  double largest_zero = 0, largest_hydrogens = 0;
  for (std::size_t n = 0; n < zero.data.size(); ++n) {
    const double ab = alone[0].data[n], a = alone[1].data[n], b = alone[2].data[n];
    const double rounding = 5e-8 * (std::fabs(ab) + std::fabs(a) + std::fabs(b)) * (1 + 1e-9);
    ASSERT_LE(std::fabs(zero.data[n]), rounding) << "value " << n << ": " << ab << " - " << a << " - " << b;
    ASSERT_LE(std::fabs(hydrogens.data[n] - b), rounding) << "value " << n;
    largest_zero = std::max(largest_zero, std::fabs(zero.data[n]));
    largest_hydrogens = std::max(largest_hydrogens, hydrogens.data[n]);
  }
  EXPECT_GT(largest_zero, 0.0) << "rounding shows; the volumes were read, not copied";
  EXPECT_GT(largest_hydrogens, 0.1) << "the hydrogens' density near their nuclei";

  // The profiles: the plane means of the difference are those of B, to the
  // same rounding averaged over the plane.
  std::vector<std::vector<double>> means;
  for (const char* name : {"0", "1", "2", "zero", "hydrogens"}) {
    means.push_back(profile_means(out.path() + "/" + name + ".csv"));
  }
  for (const auto& column : means) ASSERT_EQ(column.size(), 21u);
  for (std::size_t k = 0; k < 21; ++k) {
    const double rounding = 5e-8 * (means[0][k] + means[1][k] + means[2][k]) * (1 + 1e-9);
    EXPECT_LE(std::fabs(means[3][k]), rounding) << "slice " << k;
    EXPECT_LE(std::fabs(means[4][k] - means[2][k]), rounding) << "slice " << k;
    EXPECT_GT(means[4][k], 1e-4) << "slice " << k;
  }
}
