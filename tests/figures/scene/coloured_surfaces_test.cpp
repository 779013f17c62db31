/*
 * Checks how a finished scene is recoloured by a second field, and the colour functions behind
 * such scales. The first test builds a figure by hand, recolours it in place and reads back its
 * traces and layout; the second samples the colour functions directly at their ends and midpoints.
 */
#include "figures/scene/coloured_surfaces.h"

#include <gtest/gtest.h>

#include "support/page_json.h"

namespace nerovix {
namespace {

TEST(ColouredSurfaces, TheLevelColouredSurfacesGiveWayToTheFieldsOnItsOwnTitledScale) {
  PlotlyFigure scene;
  scene.add_trace({{"type", "mesh3d"}, {"name", "0.01"}, {"coloraxis", "coloraxis"}});
  scene.add_trace({{"type", "mesh3d"}, {"name", "caps"}, {"coloraxis", "coloraxis"}});
  scene.add_trace({{"type", "scatter3d"}, {"name", "O1"}});
  scene.layout["coloraxis"] = {{"cmin", 0}};
  TriangleMesh mesh;
  mesh.x = {0, 1, 0};
  mesh.y = {0, 0, 1};
  mesh.z = {0, 0, 0};
  mesh.value = {-0.02f, 0.0f, 0.03f};
  mesh.i = {0};
  mesh.j = {1};
  mesh.k = {2};
  const TriangleMesh empty;
  colour_scene_surfaces(scene, {{"surface 0.01", &mesh, 0.7}, {"caps", &empty, 0.7}},
                        {"esp.cube (a.u.)", FieldScale::potential, -0.05, 0.05});
  // Both old meshes go and the marker stays, now first. The new surface is appended behind it,
  // while the caps mesh without triangles gets no trace: 3 - 2 + 1 = 2.
  ASSERT_EQ(scene.data.size(), 2u);
  EXPECT_EQ(scene.data[0]["name"], "O1");
  EXPECT_EQ(scene.data[1]["name"], "surface 0.01");
  EXPECT_EQ(scene.data[1]["coloraxis"], "coloraxis2");
  EXPECT_EQ(testing::typed_array_values(scene.data[1]["intensity"]), (std::vector<double>{-0.02f, 0.0f, 0.03f}));
  EXPECT_FALSE(scene.layout.contains("coloraxis"));
  const auto& axis = scene.layout["coloraxis2"];
  EXPECT_EQ(axis["cmin"], -0.05);
  EXPECT_EQ(axis["colorbar"]["title"]["text"], "esp.cube (a.u.)");
  // Red for the negative end, blue for the positive, as the potential is drawn.
  EXPECT_EQ(axis["colorscale"].front()[1], "#b2182b");
  EXPECT_EQ(axis["colorscale"].back()[1], "#2166ac");
}

TEST(FieldColours, EachScaleRunsFromItsFirstStopToItsLast) {
  EXPECT_GT(potential_colour(0).r, potential_colour(0).b);
  EXPECT_GT(potential_colour(1).b, potential_colour(1).r);
  EXPECT_DOUBLE_EQ(interaction_colour(0).b, 1);
  EXPECT_DOUBLE_EQ(interaction_colour(0.5).g, 1);
  EXPECT_DOUBLE_EQ(interaction_colour(1).r, 1);
  EXPECT_DOUBLE_EQ(interaction_colour(0.25).g, 0.5);
  // The limit follows the end with the larger magnitude, here 0.07. Two zero ends give 1, so the
  // scale never has zero width.
  EXPECT_DOUBLE_EQ(symmetric_limit(-0.02, 0.07), 0.07);
  EXPECT_NEAR(symmetric_limit(-0.0736437, 0.01), 0.074, 1e-15);
  EXPECT_DOUBLE_EQ(symmetric_limit(0, 0), 1);
}

}  // namespace
}  // namespace nerovix
