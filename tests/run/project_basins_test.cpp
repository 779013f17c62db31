// The basins of a project's stacked volume: the slices as the grid, and
// basins.csv in the project.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../figures/workbook/workbook_read_back.h"
#include "readers/cube_reader.h"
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

}  // namespace
