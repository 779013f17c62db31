// The contour map of a project's plane: layer k is slice k's own map grid,
// with the atoms of the topology output that lie in it.
#include "run/contour_map_stage.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/svg_read_back.h"
#include "volume_project.h"

namespace nerovix {
namespace {

using namespace testing::volume_project;
using testing::SvgPath;
using testing::TempDir;

std::vector<SvgPath> project_map(const TempDir& project, const TempDir& out, ContourMapRequest request) {
  request.file = out.path() + "/map.svg";
  view_with(project.path(), "20", [&](ViewingServices& s) {
    s.contour_map = request;
    s.show = false;
  });
  return testing::read_svg_paths(request.file);
}

std::size_t lines(const std::vector<SvgPath>& paths) {
  return static_cast<std::size_t>(std::count_if(paths.begin(), paths.end(), [](const SvgPath& p) {
    return p.style_of("stroke-width") == "0.7";
  }));
}

TEST(ContourMapStage, ALayerOfAProjectIsItsSlicesGridAndAColumnRunsThroughTheSlices) {
  TempDir project, out;
  write_project(project, 5);
  // 20 slices: layer 9 is slice 45, whose values run from 45 1/7 to
  // 45.12 1/7; of these levels only 45.2 lies among them.
  EXPECT_EQ(lines(project_map(project, out, {.axis = 'z', .index = 9, .levels = {44.2, 45.2, 50.2}})), 1u);
  // Along a column, values rise by 5 a layer.
  EXPECT_EQ(lines(project_map(project, out, {.axis = 'x', .index = 1, .levels = {20.5, 40.5, 120}})), 2u);
}

TEST(ContourMapStage, AProjectHasNoCellAxesNorLayersBeyondItsSlices) {
  TempDir project, out;
  write_project(project, 5);
  EXPECT_THROW(project_map(project, out, {.axis = 'a', .index = 0}), Failure);
  EXPECT_THROW(project_map(project, out, {.axis = 'z', .index = 21}), Failure);
  EXPECT_TRUE(testing::names_in(out.path()).empty());
}

}  // namespace
}  // namespace nerovix
