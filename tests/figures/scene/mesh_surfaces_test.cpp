#include "figures/scene/mesh_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/failure.h"
#include "base/number_text.h"
#include "figures/meshes/cap_mesh.h"
#include "figures/meshes/isosurface_levels.h"
#include "figures/meshes/isosurface_mesh.h"
#include "support/figure_fixtures.h"
#include "support/page_json.h"
#include "support/sampled_volume.h"

namespace nerovix {
namespace {

using nlohmann::json;
using testing::typed_array_values;

std::vector<double> widened(const std::vector<float>& values) { return {values.begin(), values.end()}; }
std::vector<double> widened(const std::vector<std::uint32_t>& values) { return {values.begin(), values.end()}; }

// The mesh a trace holds equals the one cut directly.
void expect_trace_holds(const json& trace, const TriangleMesh& mesh) {
  EXPECT_EQ(typed_array_values(trace["x"]), widened(mesh.x));
  EXPECT_EQ(typed_array_values(trace["y"]), widened(mesh.y));
  EXPECT_EQ(typed_array_values(trace["z"]), widened(mesh.z));
  EXPECT_EQ(typed_array_values(trace["i"]), widened(mesh.i));
  EXPECT_EQ(typed_array_values(trace["j"]), widened(mesh.j));
  EXPECT_EQ(typed_array_values(trace["k"]), widened(mesh.k));
  EXPECT_EQ(typed_array_values(trace["intensity"]), widened(mesh.value));
}

struct Shells {
  std::vector<double> values = testing::shell_volume(23, 19, 15);
  VolumeGrid grid{23, 19, 15, values};
};

TEST(MeshSurfaces, OneTracePerLevelThenTheCapsSharingOneColourAxis) {
  const Shells shells;
  PlotlyFigure scene;
  const SurfaceStack stack{4, 0.4, 0.3, 0.9};
  add_mesh_surfaces(scene, shells.grid, stack);
  const std::vector<double> levels = isosurface_levels(0.3, 0.9, 4);
  ASSERT_EQ(scene.data.size(), levels.size() + 1);
  std::vector<std::string> names;
  for (const json& trace : scene.data) {
    names.push_back(trace["name"]);
    EXPECT_EQ(trace["type"], "mesh3d");
    EXPECT_EQ(trace["opacity"], 0.4);
    EXPECT_EQ(trace["coloraxis"], "coloraxis");
    EXPECT_EQ(trace["flatshading"], true);
    EXPECT_EQ(trace["lighting"], (json{{"facenormalsepsilon", 0}}));
    EXPECT_EQ(trace["showlegend"], false);
    for (const char* axis : {"x", "y", "z", "intensity"}) EXPECT_EQ(trace[axis]["dtype"], "f4") << axis;
    for (const char* corner : {"i", "j", "k"}) EXPECT_EQ(trace[corner]["dtype"], "u4") << corner;
  }
  EXPECT_EQ(names, (std::vector<std::string>{number_text(levels[0]), number_text(levels[1]), number_text(levels[2]),
                                             number_text(levels[3]), "caps"}));
  EXPECT_EQ(scene.layout["coloraxis"], (json{{"colorscale", "Viridis"},
                                             {"cmin", 0.3},
                                             {"cmax", 0.9},
                                             {"colorbar", {{"nticks", 6}, {"xanchor", "right"}, {"x", 1}}}}));
}

// Each level is cut with the side the figure script gives samples at the
// level, and the caps span the whole range.
TEST(MeshSurfaces, TracesHoldTheMeshesOfTheLevelsAndTheCaps) {
  const Shells shells;
  PlotlyFigure scene;
  add_mesh_surfaces(scene, shells.grid, {3, 0.5, 0.1, 0.9});
  const auto [lowest, highest] = std::minmax_element(shells.values.begin(), shells.values.end());
  const std::vector<double> levels = isosurface_levels(0.1, 0.9, 3);
  std::size_t drawn = 0;
  for (std::size_t q = 0; q < levels.size(); ++q) {
    SCOPED_TRACE("level " + number_text(levels[q]));
    const TriangleMesh mesh =
        isosurface_mesh(shells.grid, levels[q], level_side(levels[q], *lowest, *highest));
    drawn += mesh.triangle_count() > 0;
    expect_trace_holds(scene.data[q], mesh);
  }
  EXPECT_GE(drawn, 2u) << "the fixture's shells cut most levels";
  const TriangleMesh caps = cap_mesh(shells.grid, 0.1, 0.9);
  EXPECT_GT(caps.triangle_count(), 0u);
  expect_trace_holds(scene.data[levels.size()], caps);
}

// A level the volume does not reach keeps its (empty) trace, so the traces
// stay one per level.
TEST(MeshSurfaces, LevelsOutsideTheValuesGiveEmptyTraces) {
  const Shells shells;
  const double highest = *std::max_element(shells.values.begin(), shells.values.end());
  PlotlyFigure scene;
  add_mesh_surfaces(scene, shells.grid, {2, 0.5, highest, highest + 1});
  ASSERT_EQ(scene.data.size(), 3u);
  for (const json& trace : scene.data) {
    EXPECT_TRUE(typed_array_values(trace["x"]).empty()) << trace["name"];
    EXPECT_TRUE(typed_array_values(trace["i"]).empty()) << trace["name"];
  }
}

TriangleMesh mesh_of(const json& trace) {
  TriangleMesh mesh;
  for (const double v : typed_array_values(trace["x"])) mesh.x.push_back(static_cast<float>(v));
  for (const double v : typed_array_values(trace["y"])) mesh.y.push_back(static_cast<float>(v));
  for (const double v : typed_array_values(trace["z"])) mesh.z.push_back(static_cast<float>(v));
  for (const double v : typed_array_values(trace["intensity"])) mesh.value.push_back(static_cast<float>(v));
  for (const double v : typed_array_values(trace["i"])) mesh.i.push_back(static_cast<std::uint32_t>(v));
  for (const double v : typed_array_values(trace["j"])) mesh.j.push_back(static_cast<std::uint32_t>(v));
  for (const double v : typed_array_values(trace["k"])) mesh.k.push_back(static_cast<std::uint32_t>(v));
  return mesh;
}

// A saddle cell in the middle of a 6 x 6 layer, the other samples 0: the
// corners (2, 2) and (3, 3) hold `diagonal`, (3, 2) and (2, 3) `across`.
// Two layers, so the cell lies on both chessboard colours.
testing::SampledVolume saddle_volume(double diagonal, double across) {
  return testing::sampled_volume(6, 6, 2, [=](double x, double y, double z) {
    if (x < 2 || x > 3 || y < 2 || y > 3) return 0.0;
    return (static_cast<int>(x + y) % 2 == 0 ? diagonal : across) + 0.01 * z;
  });
}

// A band that closes inside the volume but is cut by its first and last
// layer: its two surfaces (a stack of two levels) and the caps are one closed
// surface, every edge held by exactly two triangles.
TEST(MeshSurfaces, TheBandsSurfacesAndCapsCloseWithoutGaps) {
  struct Case {
    const char* name;
    testing::SampledVolume volume;
    double lower, upper;
  };
  const Case cases[] = {
      {"saddle cell at the lower bound", saddle_volume(0.9, 0.1), 0.5, 2},
      {"saddle cell at the upper bound", saddle_volume(3, 1), 0.5, 2},
      {"smooth field with saddles",
       testing::sampled_volume(32, 30, 8,
                               [](double x, double y, double z) {
                                 return std::hypot(x - 15.3, y - 14.6) * (1 + 0.05 * z) +
                                        0.8 * std::sin(0.5 * x) * std::cos(0.4 * y);
                               }),
       4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotlyFigure scene;
    add_mesh_surfaces(scene, c.volume.grid, {2, 1, c.lower, c.upper});
    ASSERT_EQ(scene.data.size(), 3u);
    const TriangleMesh caps = mesh_of(scene.data[2]);
    ASSERT_GT(caps.triangle_count(), 0u);
    const TriangleMesh band = testing::welded({mesh_of(scene.data[0]), mesh_of(scene.data[1]), caps});
    const testing::EdgeUse use = testing::edge_use(band);
    EXPECT_GT(use.edges, 3 * caps.triangle_count() / 2);
    EXPECT_EQ(use.not_twice, 0u);
  }
}

// Both bounds at the value of a flat field: the surfaces draw nothing, and
// the caps show the first and the last layer whole, as the isosurface trace
// does.
TEST(MeshSurfaces, EqualBoundsOnAFlatFieldDrawBothCaps) {
  const testing::SampledVolume flat = testing::sampled_volume(5, 4, 3, [](double, double, double) { return 0.5; });
  PlotlyFigure scene;
  add_mesh_surfaces(scene, flat.grid, {3, 1, 0.5, 0.5});
  ASSERT_EQ(scene.data.size(), 4u);
  for (std::size_t q = 0; q < 3; ++q) EXPECT_TRUE(typed_array_values(scene.data[q]["i"]).empty()) << q;
  const TriangleMesh caps = mesh_of(scene.data[3]);
  EXPECT_EQ(caps.triangle_count(), 2u * 2 * 4 * 3);
  EXPECT_NEAR(testing::surface_area(caps), 2 * 4 * 3, 1e-9);
  EXPECT_NEAR(testing::area_facing_up(caps), 0, 1e-9) << "one cap faces up, the other down";
  for (const float value : caps.value) EXPECT_EQ(value, 0.5f);
  EXPECT_EQ(scene.layout["coloraxis"]["cmin"], 0.0) << "the figure script's range for equal bounds";
  EXPECT_EQ(scene.layout["coloraxis"]["cmax"], 1.0);
}

TEST(MeshSurfaces, AVolumeOfTheWrongSizeFails) {
  const std::vector<double> values(10, 0.0);
  PlotlyFigure scene;
  EXPECT_THROW(add_mesh_surfaces(scene, {4, 3, 1, values}, {2, 0.5, 0, 1}), Failure);
}

}  // namespace
}  // namespace nerovix
