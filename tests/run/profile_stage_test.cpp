// The profile of a project along x and y: the planes across the slices at
// the positions the map runs print, averaged over the other two axes.
#include "run/profile_stage.h"

#include <gtest/gtest.h>

#include <sstream>

#include "readers/plot_window.h"
#include "support/temp_dir.h"
#include "volume_project.h"

using namespace nerovix;
using namespace nerovix::testing::volume_project;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

TEST(ProfileStage, AProjectsColumnsAndRowsAverageAcrossTheSlicesAtThePrintedPositions) {
  TempDir project, out;
  write_project(project, 5, read_file(fixtures + "trho.out"), {"SURFRHOO"});
  const Dimensoes window(project.path());
  const struct {
    char axis;
    std::string header;
    std::vector<double> angstrom, mean;
  } cases[] = {
      // grid_value: the slice number, 0.1 per row, 0.01 per column and 1/7;
      // slices 0, 5, ..., 100 average to 50, the two rows to 0.05.
      {'x', "x_ANGSTROM,x_BOHR,mean,plane_integral,cumulative",
       {window.xmi, window.xmi + window.x_inc, window.xmi + 2 * window.x_inc},
       {50.05 + 1.0 / 7, 50.06 + 1.0 / 7, 50.07 + 1.0 / 7}},
      {'b', "y_ANGSTROM,y_BOHR,mean,plane_integral,cumulative",
       {window.ymi, window.ymi + window.y_inc},
       {50.01 + 1.0 / 7, 50.11 + 1.0 / 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    const std::string csv = out.path() + "/profile.csv";
    view_with(project.path(), "20", [&](ViewingServices& s) {
      s.profile_file = csv;
      s.profile_axis = c.axis;
    });
    std::istringstream lines(read_file(csv));
    std::string line;
    std::getline(lines, line);
    EXPECT_NE(line.find("over the planes of constant"), std::string::npos) << line;
    std::getline(lines, line);
    EXPECT_EQ(line, c.header);
    for (std::size_t n = 0; n < c.mean.size(); ++n) {
      ASSERT_TRUE(std::getline(lines, line));
      std::istringstream row(line);
      std::vector<double> cells;
      for (std::string cell; std::getline(row, cell, ',');) cells.push_back(std::stod(cell));
      EXPECT_NEAR(cells[0], c.angstrom[n], 1e-12) << n;
      EXPECT_NEAR(cells[1], c.angstrom[n] / bohr_to_ang, 1e-12) << n;
      EXPECT_NEAR(cells[2], c.mean[n], 1e-12) << n;
    }
    EXPECT_FALSE(std::getline(lines, line)) << "one row per plane";
  }
}
