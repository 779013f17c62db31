// The VTK image data stage inside the viewing stages, on small projects of
// several fields written to disk, read back by VTK's own reader.
#include "run/vti_stage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "readers/slice_heights.h"
#include "support/failure_of.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/vti_read_back.h"
#include "volume_project.h"

using namespace nerovix;
using namespace nerovix::testing::volume_project;
using nerovix::testing::failure_of;
using nerovix::testing::read_back_vti;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

using Triple = std::array<double, 3>;

// Views `field` of the project with 20 slices; returns the advice written.
std::string view_with_vti(const std::string& project, const std::string& field, const std::string& file,
                          const std::string& vts_file = "") {
  RunSettings settings = viewer_settings(project, "20");
  settings.typiso = field;
  NoBrowser browser;
  std::ostringstream advice;
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
  services.vti_file = file;
  services.vts_file = vts_file;
  services.advice = &advice;
  run_viewing_stages(settings, services);
  return advice.str();
}

}  // namespace

TEST(VtiStage, VtkReadsEveryFieldTheSlicesHoldTheChosenOneFirst) {
  TempDir project, out;
  const std::vector<std::string> fields = {"SURFRHOO", "SURFLAPP", "SURFGRHO", "SURFELFB"};
  write_project(project, 5, read_file(fixtures + "trho.out"), fields);
  // SURFGRHO is missing from two of the slices read; SURFKKIN is only in a
  // slice that 20 slices do not read, so it is no field of this view.
  std::filesystem::remove(project.path() + "/slice045/SURFGRHO.DAT");
  std::filesystem::remove(project.path() + "/slice050/SURFGRHO.DAT");
  project.write("slice001/SURFKKIN.DAT", "DSAA\n3 2\n-5 5\n-5 5\n0 1\n1 2 3\n4 5 6\n");
  const std::string file = out.path() + "/all.vti";
  const std::string advice = view_with_vti(project.path(), "SURFLAPP", file);
  EXPECT_EQ(advice, "VTK image data: SURFGRHO is left out: slice045 and slice050 hold no SURFGRHO.DAT\n");
  // A structured grid alone says so of itself.
  EXPECT_EQ(view_with_vti(project.path(), "SURFLAPP", "", out.path() + "/all.vts"),
            "VTK structured grid: SURFGRHO is left out: slice045 and slice050 hold no SURFGRHO.DAT\n");

  const auto back = read_back_vti(file);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.array_order, (std::vector<std::string>{"SURFLAPP", "SURFRHOO", "SURFELFB"}));
  EXPECT_EQ(back.scalars, "SURFLAPP");
  // x along a grid row (3 values), y across rows (2), z through the slices;
  // the window of the fixture outputs and their heights, -3.779 and 3.779 bohr.
  EXPECT_EQ(back.dimensions, (std::array<long long, 3>{3, 2, 21}));
  EXPECT_EQ(back.origin, (Triple{-5.0, -5.0, -3.779 * bohr_to_ang}));
  EXPECT_EQ(back.spacing, (Triple{0.1, 0.1, (3.779 - -3.779) / 20 * bohr_to_ang}));
  for (const char* field : {"SURFLAPP", "SURFRHOO", "SURFELFB"}) {
    SCOPED_TRACE(field);
    const long long f = std::find(fields.begin(), fields.end(), field) - fields.begin();
    const auto& values = back.point_arrays.at(field).values;
    ASSERT_EQ(values.size(), 3u * 2 * 21);
    for (long long z = 0; z < 21; ++z) {
      for (long long y = 0; y < 2; ++y) {
        for (long long x = 0; x < 3; ++x) {
          EXPECT_EQ(values[static_cast<std::size_t>(x + 3 * (y + 2 * z))], field_value(f, 5 * z, y, x))
              << x << " " << y << " " << z;
        }
      }
    }
  }
  EXPECT_EQ(back.fields.at("project"), (std::vector<std::string>{project.path()}));
  EXPECT_EQ(back.fields.at("field"), (std::vector<std::string>{"SURFLAPP"}));
  EXPECT_EQ(back.fields.at("slice count"), (std::vector<std::string>{"20"}));
  EXPECT_NE(back.fields.at("units").at(0).find("angstrom"), std::string::npos);
  // Each array's quantity and unit, in the order of the arrays.
  const std::string& quantities = back.fields.at("quantities").at(0);
  EXPECT_EQ(quantities.find("SURFLAPP: Laplacian of the electron density in electrons per bohr^5"), 0u) << quantities;
  for (const std::string& name : back.array_order) EXPECT_NE(quantities.find(name + ": "), std::string::npos) << name;
}

TEST(VtiStage, AFieldOfAnotherGridSizeFailsAndTheOldFileStays) {
  TempDir project, out;
  write_project(project, 5, read_file(fixtures + "trho.out"), {"SURFRHOO", "SURFVIRI"});
  for (long long s = 0; s <= 100; s += 5) {
    project.write(nerovix::slice_directory_name(s) + "/SURFVIRI.DAT", "DSAA\n2 2\n-5 5\n-5 5\n0 1\n1 2\n3 4\n");
  }
  const std::string file = out.write("kept.vti", "old content");
  EXPECT_EQ(failure_of([&] { view_with_vti(project.path(), "SURFRHOO", file); }),
            project.path() + "/slice000/SURFVIRI.DAT, line 2: the grid of SURFVIRI has 2 x 2 points, but that of "
                             "SURFRHOO has 3 x 2, so they make no single VTK image");
  EXPECT_EQ(read_file(file), "old content");
  EXPECT_EQ(nerovix::testing::names_in(out.path()), (std::vector<std::string>{"kept.vti"}));
}

TEST(VtiStage, AFieldMissingFromOneSliceIsNamedWithIt) {
  TempDir project;
  write_project(project, 50, read_file(fixtures + "trho.out"), {"SURFRHOO", "SURFSPDE"});
  std::filesystem::remove(project.path() + "/slice100/SURFSPDE.DAT");
  const ProjectFields fields = project_fields(project.path(), 2);
  EXPECT_EQ(fields.complete, (std::vector<std::string>{"SURFRHOO"}));
  EXPECT_EQ(fields.warnings,
            (std::vector<std::string>{"VTK image data: SURFSPDE is left out: slice100 holds no SURFSPDE.DAT"}));
}

// The structured grid holds the image's arrays in its order, and places
// every point where the image does: x and y as the window steps them, z at
// the slices' heights.
TEST(VtsStage, VtkReadsTheImagesArraysAtTheSlicesPositions) {
  TempDir project, out;
  write_project(project, 5, read_file(fixtures + "trho.out"), {"SURFRHOO", "SURFLAPP"});
  const std::string vti = out.path() + "/all.vti", vts = out.path() + "/all.vts";
  view_with_vti(project.path(), "SURFLAPP", vti, vts);
  const auto image = read_back_vti(vti);
  ASSERT_TRUE(image.read);
  const auto result = nerovix::testing::run_program("/usr/bin/python3", {NEROVIX_SOURCE_DIR "/tests/support/read_vts.py", vts});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const auto grid = nlohmann::json::parse(result.out);
  EXPECT_EQ(grid["dimensions"], (std::vector<long long>{3, 2, 21}));
  EXPECT_EQ(grid["array_order"], image.array_order);
  const auto number = [](const nlohmann::json& hex) { return std::strtod(hex.get<std::string>().c_str(), nullptr); };
  for (const std::string& name : image.array_order) {
    std::vector<double> values;
    for (const auto& v : grid["arrays"][name]) values.push_back(number(v));
    EXPECT_EQ(values, image.point_arrays.at(name).values) << name;
  }
  const std::vector<SliceHeight> heights = read_slice_heights(project.path(), 20);
  ASSERT_EQ(heights.size(), 21u);
  for (long long k = 0; k < 21; ++k) {
    for (long long j = 0; j < 2; ++j) {
      for (long long i = 0; i < 3; ++i) {
        const auto& p = grid["points"][static_cast<std::size_t>(i + 3 * (j + 2 * k))];
        EXPECT_EQ((Triple{number(p[0]), number(p[1]), number(p[2])}),
                  (Triple{-5.0 + static_cast<double>(i) * 0.1, -5.0 + static_cast<double>(j) * 0.1,
                          heights[static_cast<std::size_t>(k)].height.bohr * bohr_to_ang}))
            << i << " " << j << " " << k;
      }
    }
  }
}
