/*
 * Checks the complete Plotly scene built from a sampled volume: its title, surface traces,
 * overlays, axes, camera and legend. Most tests adjust one set of default settings, let a helper
 * make a matching volume and build the figure, then read the resulting JSON. The surfaces can be
 * drawn as one isosurface trace or as separate meshes, and several tests run both ways to show
 * that limits, overlays and layout do not depend on that choice.
 */
#include "figures/scene/isosurface_scene.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/failure_of.h"
#include "support/figure_fixtures.h"
#include "support/page_json.h"

using namespace nerovix;
using nerovix::testing::typed_array_values;
using nlohmann::json;

namespace {

// The overlays and the camera eye keep their defaults, so a scene made from these settings alone
// holds just the isosurface. Tests change single fields on their own copy.
SceneSettings benzene_settings() {
  SceneSettings s;
  s.title_name = "benzene";
  s.surf = "SURFRHOO";
  s.n_planos = 20;
  s.qtd = 5;
  s.opac = 0.5;
  s.min_iso = 0.01;
  s.max_iso = 0.3;
  return s;
}

// The samples are kept beside the figure so that a test can compare them with what the trace
// encodes.
struct Scene {
  std::vector<double> values;
  PlotlyFigure figure;
};

Scene scene_of(long long nptx, long long npty, const SceneSettings& s, const CriticalPointTables& tables = {},
               SurfaceTraces surfaces = SurfaceTraces::isosurface) {
  // A volume of n slices has n + 1 layers, since slices count the steps between layers: 20 slices
  // give 21. The volume and the grid below must use the same count, or the size check fails.
  Scene scene{nerovix::testing::shell_volume(nptx, npty, s.n_planos + 1), {}};
  const VolumeGrid grid{nptx, npty, s.n_planos + 1, scene.values};
  scene.figure = isosurface_scene(grid, s, nerovix::testing::FixtureWindow{}.window, tables, surfaces);
  return scene;
}

}  // namespace

// The name is used whole, even when it is a path, and the count is not made singular for 1.
// Numbers take their shortest form, with a decimal point for whole values (1.0) and at least two
// exponent digits (1e-05). A minimum above the maximum is printed as given.
TEST(SceneTitle, JoinsNameCountsFieldAndLimits) {
  struct Case {
    std::string name;
    long long n_planos, qtd;
    double min_iso, max_iso;
    std::string expected;
  };
  const Case cases[] = {
      {"benzene", 20, 5, 0.01, 0.3, "benzene, 20 slices, 5 isosurfaces, SURFRHOO, Min=0.01 a.u., Max=0.3 a.u."},
      {"/home/ana/pl2d_20_3_", 100, 1, 1.0, 1e-5,
       "/home/ana/pl2d_20_3_, 100 slices, 1 isosurfaces, SURFRHOO, Min=1.0 a.u., Max=1e-05 a.u."},
      {"x", 50, 12, -2.5e-7, 1e16, "x, 50 slices, 12 isosurfaces, SURFRHOO, Min=-2.5e-07 a.u., Max=1e+16 a.u."},
  };
  for (const Case& c : cases) {
    SceneSettings s = benzene_settings();
    s.title_name = c.name;
    s.n_planos = c.n_planos;
    s.qtd = c.qtd;
    s.min_iso = c.min_iso;
    s.max_iso = c.max_iso;
    EXPECT_EQ(scene_title(s), c.expected);
  }
}

TEST(IsosurfaceScene, TheIsosurfaceTraceCarriesTheSettings) {
  const Scene scene = scene_of(4, 3, benzene_settings());
  ASSERT_EQ(scene.figure.data.size(), 1u);
  const json& trace = scene.figure.data[0];
  EXPECT_EQ(trace["type"], "isosurface");
  // The trace has no name, and so gives the legend nothing to show.
  EXPECT_FALSE(trace.contains("name"));
  EXPECT_EQ(trace["opacity"], 0.5);
  EXPECT_EQ(trace["isomin"], 0.01);
  EXPECT_EQ(trace["isomax"], 0.3);
  EXPECT_EQ(trace["surface"], (json{{"show", true}, {"count", 5}}));
  // Only the x and y caps are switched off. z is left out, so Plotly's default applies and the
  // first and last layer are closed; the mesh form draws its own caps to match.
  EXPECT_EQ(trace["caps"], (json{{"x", {{"show", false}}}, {"y", {{"show", false}}}}));
  EXPECT_EQ(trace["colorscale"], "Viridis");
  // Two ticks more than there are surfaces: 5 + 2 = 7.
  EXPECT_EQ(trace["colorbar"], (json{{"nticks", 7}, {"xanchor", "right"}, {"x", 1}}));
  EXPECT_EQ(typed_array_values(trace["value"]), scene.values);
}

TEST(IsosurfaceScene, ASingleSurfaceAllowsThreeColourBarTicks) {
  SceneSettings s = benzene_settings();
  s.qtd = 1;
  EXPECT_EQ(scene_of(2, 2, s).figure.data[0]["colorbar"]["nticks"], 3);
}

TEST(IsosurfaceScene, SamplesSitAtColumnRowAndLayerOnGridsThatAreNotSquare) {
  // 4 values per row, 3 rows, 21 layers.
  const Scene scene = scene_of(4, 3, benzene_settings());
  const json& trace = scene.figure.data[0];
  const auto x = typed_array_values(trace["x"]);
  const auto y = typed_array_values(trace["y"]);
  const auto z = typed_array_values(trace["z"]);
  ASSERT_EQ(x.size(), 4u * 3u * 21u);
  ASSERT_EQ(y.size(), x.size());
  ASSERT_EQ(z.size(), x.size());
  // The column runs fastest, then the row, then the layer. Sample 17 of this 4 by 3 grid sits at
  // column 17 % 4 = 1, row (17 / 4) % 3 = 1 and layer 17 / 12 = 1. Unequal sides make a swap of
  // rows and columns show up.
  for (std::size_t n = 0; n < x.size(); ++n) {
    ASSERT_EQ(x[n], static_cast<double>(n % 4)) << n;
    ASSERT_EQ(y[n], static_cast<double>((n / 4) % 3)) << n;
    ASSERT_EQ(z[n], static_cast<double>(n / 12)) << n;
  }
  EXPECT_EQ(trace["x"]["dtype"], "u1");
  const json& scene_layout = scene.figure.layout["scene"];
  // The range ends at the number of samples, not at the last position: four columns sit at 0 to 3,
  // but the axis runs to 4.
  EXPECT_EQ(scene_layout["xaxis"]["range"], (json{0, 4.0}));
  EXPECT_EQ(scene_layout["yaxis"]["range"], (json{0, 3.0}));
  EXPECT_EQ(scene_layout["zaxis"]["range"], (json{0, 21.0}));
}

TEST(IsosurfaceScene, WideGridsUseWiderPositionTypes) {
  SceneSettings s = benzene_settings();
  // One slice keeps the volume at 300 * 2 * 2 samples; only the width matters here.
  s.n_planos = 1;
  const Scene scene = scene_of(300, 2, s);
  // Positions reach 299, above the 255 that one byte holds, so x needs two bytes. The type is
  // chosen for each axis, and y with its two rows stays at one byte.
  EXPECT_EQ(scene.figure.data[0]["x"]["dtype"], "u2");
  EXPECT_EQ(scene.figure.data[0]["y"]["dtype"], "u1");
  EXPECT_EQ(typed_array_values(scene.figure.data[0]["x"])[299], 299.0);
}

TEST(IsosurfaceScene, LayoutSetsTitleCameraMarginsAxesAndBoxShape) {
  const Scene scene = scene_of(4, 3, benzene_settings());
  const json& layout = scene.figure.layout;
  EXPECT_EQ(layout["title"], (json{{"text", "benzene, 20 slices, 5 isosurfaces, SURFRHOO, Min=0.01 a.u., Max=0.3 a.u."},
                                   {"x", 0.97},
                                   {"xanchor", "right"},
                                   {"font", {{"family", "Arial"}, {"size", 25}}}}));
  EXPECT_EQ(layout["margin"], (json{{"l", 65}, {"r", 60}, {"b", 65}, {"t", 50}}));
  EXPECT_EQ(layout["modebar"]["orientation"], "v");
  EXPECT_EQ(layout["paper_bgcolor"], "#ffffff");
  const json& scene_layout = layout["scene"];
  EXPECT_EQ(scene_layout["camera"]["projection"]["type"], "orthographic");
  EXPECT_EQ(scene_layout["camera"]["eye"], (json{{"x", 0}, {"y", 20}, {"z", 0}}));
  // The box has the proportions 10 : 8 : 4 of the fixture window.
  EXPECT_EQ(scene_layout["aspectmode"], "manual");
  const json& ratio = scene_layout["aspectratio"];
  EXPECT_DOUBLE_EQ(ratio["x"].get<double>() / ratio["z"].get<double>(), 10.0 / 4.0);
  EXPECT_DOUBLE_EQ(ratio["y"].get<double>() / ratio["z"].get<double>(), 8.0 / 4.0);
  // The three axes are styled alike and differ only in their titles, which end in a space. No tick
  // positions are set, so Plotly places the ticks itself.
  for (const auto& [axis, title] : {std::pair{"xaxis", "x "}, {"yaxis", "y "}, {"zaxis", "z "}}) {
    const json& a = scene_layout[axis];
    EXPECT_EQ(a["title"]["text"], title);
    EXPECT_EQ(a["showbackground"], true);
    EXPECT_EQ(a["backgroundcolor"], "#e5ecf6");
    EXPECT_EQ(a["showline"], true);
    EXPECT_EQ(a["linewidth"], 2);
    EXPECT_EQ(a["linecolor"], "black");
    EXPECT_EQ(a["showticklabels"], true);
    EXPECT_FALSE(a.contains("tickvals"));
  }
  EXPECT_EQ(layout["legend"], (json{{"itemsizing", "constant"},
                                    {"x", 0.01},
                                    {"y", 0.99},
                                    {"xanchor", "left"},
                                    {"yanchor", "top"},
                                    {"font", {{"family", "Arial"}, {"size", 16}}}}));
}

TEST(IsosurfaceScene, AGivenCameraEyeReplacesOnlyTheEye) {
  SceneSettings s = benzene_settings();
  const json plain = scene_of(4, 3, s).figure.layout;
  s.camera_eye = std::array<double, 3>{1.25, -2, 0.5};
  json moved = scene_of(4, 3, s).figure.layout;
  EXPECT_EQ(moved["scene"]["camera"]["eye"], (json{{"x", 1.25}, {"y", -2.0}, {"z", 0.5}}));
  EXPECT_EQ(moved["scene"]["camera"]["projection"]["type"], "orthographic");
  // Putting the old eye back removes the one expected difference, so comparing the whole layouts
  // covers everything else.
  moved["scene"]["camera"]["eye"] = plain["scene"]["camera"]["eye"];
  EXPECT_EQ(moved, plain) << "the rest of the layout is the same";
}

TEST(IsosurfaceScene, BoxProportionsFollowTheWindowWhateverTheGrid) {
  // The longest side is drawn 1.8 units long, which the first view shows whole.
  struct Case {
    double dim_x, dim_y, delta_z;
    double x, y, z;
  };
  // Each side is multiplied by 1.8 and divided by the longest: for 2, 20 and 5 that gives 0.18,
  // 1.8 and 0.45. The longest is judged by magnitude and signs are kept, so -10 becomes -1.8. With
  // all sides zero there is nothing to divide by, and the zeros go through instead of NaN.
  const Case cases[] = {
      {2.0, 20.0, 5.0, 0.18, 1.8, 0.45},
      {3.0, 3.0, 12.0, 0.45, 0.45, 1.8},
      {-10.0, 5.0, 1.0, -1.8, 0.9, 0.18},
      {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},  // an empty window is passed on as it is
  };
  for (const Case& c : cases) {
    PlotWindow window;
    window.dim_x_bohr = c.dim_x;
    window.dim_y_bohr = c.dim_y;
    window.delta_z = c.delta_z;
    // The samples only have to fill the 2 by 3 by 21 grid; their values play no part in the
    // proportions.
    const std::vector<double> values(2 * 3 * 21, 0.5);
    const json ratio = isosurface_scene({2, 3, 21, values}, benzene_settings(), window, {}).layout["scene"]["aspectratio"];
    EXPECT_NEAR(ratio["x"].get<double>(), c.x, 1e-12) << c.dim_x;
    EXPECT_NEAR(ratio["y"].get<double>(), c.y, 1e-12) << c.dim_x;
    EXPECT_NEAR(ratio["z"].get<double>(), c.z, 1e-12) << c.dim_x;
  }
}

TEST(IsosurfaceScene, DarkBackgroundTurnsOnlyTheBackPlanesBlack) {
  SceneSettings s = benzene_settings();
  s.bcg_color = true;
  const Scene scene = scene_of(2, 2, s);
  for (const char* axis : {"xaxis", "yaxis", "zaxis"}) {
    EXPECT_EQ(scene.figure.layout["scene"][axis]["backgroundcolor"], "black");
  }
  EXPECT_EQ(scene.figure.layout["paper_bgcolor"], "#ffffff");
}

TEST(IsosurfaceScene, OverlaysFollowTheIsosurfaceInOrder) {
  SceneSettings s = benzene_settings();
  s.overlays = {true, true, true, true, true};
  const nerovix::testing::FixtureWindow w;
  const Scene scene = scene_of(4, 3, s, nerovix::testing::fixture_tables(w));
  std::vector<std::string> names;
  // Traces without a name are listed by their type, which is how the isosurface and the three bond
  // paths appear. The paths come after the bond points and before the ring and cage points.
  for (const json& trace : scene.figure.data) names.push_back(trace.value("name", trace["type"].get<std::string>()));
  EXPECT_EQ(names, (std::vector<std::string>{"isosurface", "C12", "C13", "H14", "H15", "BCP1", "BCP2", "BCP3",
                                             "scatter3d", "scatter3d", "scatter3d", "RCP1", "CCP1"}));
}

TEST(IsosurfaceScene, AVolumeOfTheWrongSizeFails) {
  const std::vector<double> values(10, 0.0);
  for (const SurfaceTraces surfaces : {SurfaceTraces::isosurface, SurfaceTraces::meshes}) {
    // The grid asks for 4 * 3 * 1 = 12 samples but gets 10; both ways of drawing must refuse it.
    EXPECT_THROW(isosurface_scene({4, 3, 1, values}, benzene_settings(), {}, {}, surfaces), Failure);
  }
}

// A count above the limit fails naming it, before any surface is cut; the
// limit itself is drawn.
TEST(IsosurfaceScene, SurfaceCountsAboveTheLimitFailNamingIt) {
  const std::vector<double> values(8, 0.5);
  const struct {
    long long qtd;
    std::string expected;  // the failure; empty: none
  } cases[] = {
      {max_isosurface_count, ""},
      {max_isosurface_count + 1, "isosurface scene: `qtd` is 257, above the limit of 256 isosurfaces"},
      {1000000000, "isosurface scene: `qtd` is 1000000000, above the limit of 256 isosurfaces"},
  };
  for (const auto& c : cases) {
    for (const SurfaceTraces surfaces : {SurfaceTraces::isosurface, SurfaceTraces::meshes}) {
      SceneSettings s = benzene_settings();
      s.qtd = c.qtd;
      // The grid has two layers although the settings still say 20 slices. The case at the limit
      // passes all the same, so the layer count is taken from the grid and not checked against the
      // settings.
      const std::string message =
          nerovix::testing::failure_of([&] { isosurface_scene({2, 2, 2, values}, s, {}, {}, surfaces); });
      // The helper answers "no failure" when nothing is thrown, which stands for the empty
      // expected text.
      EXPECT_EQ(message, c.expected.empty() ? "no failure" : c.expected) << c.qtd;
    }
  }
}

// Drawn as meshes, the scene differs only in its surface traces and the
// colour axis they share: same layout, same overlays in the same order.
TEST(IsosurfaceScene, MeshesChangeOnlyTheSurfaceTraces) {
  for (const bool dark : {false, true}) {
    SceneSettings s = benzene_settings();
    s.overlays = {true, true, true, true, true};
    s.bcg_color = dark;
    s.min_iso = 0.3;
    s.max_iso = 0.9;
    const nerovix::testing::FixtureWindow w;
    const auto tables = nerovix::testing::fixture_tables(w);
    const Scene plain = scene_of(30, 24, s, tables);
    const Scene meshes = scene_of(30, 24, s, tables, SurfaceTraces::meshes);
    json layout = meshes.figure.layout;
    ASSERT_TRUE(layout.contains("coloraxis"));
    EXPECT_EQ(layout["coloraxis"]["colorbar"], plain.figure.data[0]["colorbar"]);
    EXPECT_EQ(layout["coloraxis"]["colorscale"], plain.figure.data[0]["colorscale"]);
    // The shared colour axis is the only layout entry the meshes add. It is compared with the
    // isosurface's own colour settings first and then removed, so that the rest must match
    // exactly.
    layout.erase("coloraxis");
    EXPECT_EQ(layout, plain.figure.layout);
    const std::size_t surfaces = static_cast<std::size_t>(s.qtd) + 1;  // the levels and the caps
    // One isosurface trace is replaced by five levels and the caps, so the 13 traces of the plain
    // scene become 13 - 1 + 6 = 18.
    ASSERT_EQ(meshes.figure.data.size(), plain.figure.data.size() - 1 + surfaces);
    for (std::size_t t = 0; t < surfaces; ++t) EXPECT_EQ(meshes.figure.data[t]["type"], "mesh3d") << t;
    // Overlays start at index 1 in the plain scene and at index 6 among the meshes, hence the
    // shift by surfaces - 1.
    for (std::size_t t = 1; t < plain.figure.data.size(); ++t) {
      EXPECT_EQ(meshes.figure.data[t - 1 + surfaces], plain.figure.data[t]) << "overlay " << t;
    }
  }
}

// Plotly draws a legend by itself only for two entries or more: a scene with
// one named marker asks for it.
TEST(IsosurfaceScene, TheLegendShowsWheneverANamedTraceExists) {
  struct Case {
    const char* name;
    // The switches follow the drawing order: the third is for bond paths, the fourth for ring
    // points and the fifth for cage points.
    OverlaySwitches overlays;
    bool legend;
    SurfaceTraces surfaces = SurfaceTraces::isosurface;
  };
  const Case cases[] = {
      {"isosurface alone", {}, false},
      {"bond paths only (no names)", {false, false, true, false, false}, false},
      {"one ring point", {false, false, false, true, false}, true},
      {"one cage point", {false, false, false, false, true}, true},
      {"everything", {true, true, true, true, true}, true},
      // The meshes are named but stay out of the legend.
      {"meshes alone", {}, false, SurfaceTraces::meshes},
      {"meshes and one ring point", {false, false, false, true, false}, true, SurfaceTraces::meshes},
  };
  const nerovix::testing::FixtureWindow w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneSettings s = benzene_settings();
    s.overlays = c.overlays;
    // Binding the reference to a member of the returned scene keeps that whole temporary alive
    // until the end of the loop body.
    const json& layout = scene_of(4, 3, s, nerovix::testing::fixture_tables(w), c.surfaces).figure.layout;
    // A missing key counts as off, so the scene may either leave it out or set it to false.
    EXPECT_EQ(layout.value("showlegend", false), c.legend);
  }
}
