/*
 * Checks scenes of volumes whose grid axes need not lie along x, y and z. A GridFrame maps grid
 * steps to positions in bohr, place_in_frame applies it to a mesh and frame_box finds the box
 * round the whole cell. volume_scene combines these with the isosurfaces, the title and the
 * critical point overlays. Tables must have gone through place_tables_in_bohr before they are
 * handed to it, so that markers, paths and surfaces share one unit.
 */
#include "figures/scene/volume_scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/failure.h"
#include "figures/meshes/isosurface_mesh.h"
#include "readers/plot_window.h"
#include "support/figure_fixtures.h"
#include "support/page_json.h"
#include "support/sampled_volume.h"

namespace nerovix {
namespace {

using testing::typed_array_values;

// A hexagonal-like cell: the second axis leans back along -x, the third
// forward along x and y, so no axis but the first lies along x, y or z.
const GridFrame skewed{{-1.0, 2.0, 0.5}, {Point3{0.2, 0.0, 0.0}, Point3{-0.1, 0.17, 0.0}, Point3{0.05, 0.05, 0.15}}};

// A position is the origin plus each grid coordinate times its axis vector. For (1.5, 2, 4) in the
// skewed frame x is -1.0 + 0.3 - 0.2 + 0.2 = -0.7 and y is 2.0 + 0.34 + 0.2 = 2.54. A default
// frame leaves vertices where they are.
TEST(GridFrame, PlacesVerticesThroughTheAxisVectors) {
  const struct {
    GridFrame frame;
    Point3 grid, expected;
  } cases[] = {
      {GridFrame{}, {1.5, 2.0, 3.0}, {1.5, 2.0, 3.0}},
      {skewed, {0, 0, 0}, {-1.0, 2.0, 0.5}},
      {skewed, {1, 0, 0}, {-0.8, 2.0, 0.5}},
      {skewed, {0, 2, 0}, {-1.2, 2.34, 0.5}},
      {skewed, {1.5, 2, 4}, {-0.7, 2.54, 1.1}},
  };
  for (const auto& c : cases) {
    TriangleMesh mesh;
    mesh.x = {static_cast<float>(c.grid.x)};
    mesh.y = {static_cast<float>(c.grid.y)};
    mesh.z = {static_cast<float>(c.grid.z)};
    place_in_frame(mesh, c.frame);
    // Mesh coordinates are stored as float, hence the wider tolerance than for the box below.
    EXPECT_NEAR(mesh.x[0], c.expected.x, 1e-6);
    EXPECT_NEAR(mesh.y[0], c.expected.y, 1e-6);
    EXPECT_NEAR(mesh.z[0], c.expected.z, 1e-6);
  }
}

// The origin and the far corner alone would give x from -1.0 to 0.2, while the cell really reaches
// from -2.0 to 1.2, so all corners have to be taken into account.
TEST(GridFrame, TheBoxHoldsEveryCornerOfTheCell) {
  // Corners along the leaning second axis reach below the origin's x.
  const FrameBox box = frame_box(skewed, {10, 10, 4});
  EXPECT_NEAR(box.lowest.x, -1.0 - 1.0, 1e-12);        // 10 steps of -0.1 along the second axis
  EXPECT_NEAR(box.highest.x, -1.0 + 2.0 + 0.2, 1e-12);  // the first and third axes
  EXPECT_NEAR(box.lowest.y, 2.0, 1e-12);
  EXPECT_NEAR(box.highest.y, 2.0 + 1.7 + 0.2, 1e-12);
  EXPECT_NEAR(box.lowest.z, 0.5, 1e-12);
  EXPECT_NEAR(box.highest.z, 0.5 + 0.6, 1e-12);
}

// The field is 1 at grid point (10, 8, 6) and falls off evenly around it. At the lowest level
// used, 0.2, the surface has a radius of about 4.4 steps and so closes inside the grid. `grid()`
// puts the frame on a copy, which leaves `sampled.grid` without one for the tests that need it so.
struct SkewedBlob {
  testing::SampledVolume sampled = testing::sampled_volume(21, 17, 13, [](double x, double y, double z) {
    return std::exp(-((x - 10) * (x - 10) + (y - 8) * (y - 8) + (z - 6) * (z - 6)) / 12.0);
  });
  VolumeGrid grid() const {
    VolumeGrid g = sampled.grid;
    g.frame = skewed;
    return g;
  }
  // Extents count steps, one fewer than the 21, 17 and 13 samples, so the box ends at the last
  // sample.
  std::array<double, 3> extents{20, 16, 12};
};

SceneSettings blob_settings() {
  SceneSettings s;
  s.title_name = "blob.xsf";
  // Three levels spread evenly from 0.2 to 0.8 come out as 0.2, 0.5 and 0.8, and the traces stand
  // in that order.
  s.qtd = 3;
  s.opac = 0.5;
  s.min_iso = 0.2;
  s.max_iso = 0.8;
  return s;
}

TEST(VolumeScene, SurfacesAreTheGridMeshesPlacedThroughTheFrameAndTheAxesEncloseTheCell) {
  const SkewedBlob blob;
  const PlotlyFigure scene = volume_scene(blob.grid(), blob.extents, blob_settings(), {});
  const double levels[] = {0.2, 0.5, 0.8};
  for (std::size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(levels[n]);
    // The expected mesh is made on the plain grid and moved afterwards. The comparison below is
    // exact and by position, so the scene has to mesh in grid steps first and apply the frame
    // last.
    TriangleMesh expected = isosurface_mesh(blob.sampled.grid, levels[n], LevelSide::above);
    // Guards against a comparison of empty lists, which would succeed without showing anything.
    ASSERT_GT(expected.vertex_count(), 10u);
    place_in_frame(expected, skewed);
    const auto& trace = scene.data[n];
    ASSERT_EQ(trace["type"], "mesh3d");
    EXPECT_EQ(typed_array_values(trace["x"]), std::vector<double>(expected.x.begin(), expected.x.end()));
    EXPECT_EQ(typed_array_values(trace["y"]), std::vector<double>(expected.y.begin(), expected.y.end()));
    EXPECT_EQ(typed_array_values(trace["z"]), std::vector<double>(expected.z.begin(), expected.z.end()));
  }
  // The innermost surface is centred where the frame puts the blob's centre.
  const auto x = typed_array_values(scene.data[2]["x"]);
  const auto y = typed_array_values(scene.data[2]["y"]);
  double mean_x = 0, mean_y = 0;
  for (std::size_t v = 0; v < x.size(); ++v) {
    mean_x += x[v] / static_cast<double>(x.size());
    mean_y += y[v] / static_cast<double>(y.size());
  }
  // This is x = -1.0 + 2.0 - 0.8 + 0.3 = 0.5 and y = 2.0 + 1.36 + 0.3 = 3.66. The field falls away
  // from its centre, so the highest level, trace 2, is the innermost surface.
  const Point3 centre = skewed.place(10, 8, 6);
  EXPECT_NEAR(mean_x, centre.x, 0.02);
  EXPECT_NEAR(mean_y, centre.y, 0.02);

  const FrameBox box = frame_box(skewed, blob.extents);
  const auto& layout = scene.layout["scene"];
  EXPECT_EQ(layout["xaxis"]["range"], nlohmann::json({box.lowest.x, box.highest.x}));
  EXPECT_EQ(layout["yaxis"]["range"], nlohmann::json({box.lowest.y, box.highest.y}));
  EXPECT_EQ(layout["zaxis"]["range"], nlohmann::json({box.lowest.z, box.highest.z}));
  EXPECT_EQ(layout["xaxis"]["title"]["text"], "x (bohr)");
  EXPECT_EQ(layout["zaxis"]["title"]["text"], "z (bohr)");
  // The box keeps the cell's proportions, its longest side 1.8.
  const double dx = box.highest.x - box.lowest.x, dz = box.highest.z - box.lowest.z;
  // Here x spans 6.2 bohr and z 1.8, a ratio of about 0.29.
  EXPECT_NEAR(layout["aspectratio"]["z"].get<double>() / layout["aspectratio"]["x"].get<double>(), dz / dx, 1e-12);
  EXPECT_EQ(scene.layout["title"]["text"], "blob.xsf, 3 isosurfaces, Min=0.2 a.u., Max=0.8 a.u.");
}

TEST(VolumeScene, AVolumeWithoutAFrameOrAnIsosurfaceTraceOfAFramedOneFails) {
  const SkewedBlob blob;
  // The same blob fails one way for lack of a frame and the other way because of it: a framed grid
  // is refused when the surfaces are asked for as Plotly isosurface traces.
  EXPECT_THROW(volume_scene(blob.sampled.grid, blob.extents, blob_settings(), {}), Failure);
  EXPECT_THROW(isosurface_scene(blob.grid(), blob_settings(), PlotWindow{}, {}, SurfaceTraces::isosurface), Failure);
}

TEST(VolumeScene, TheTitleNamesTheFieldWhenOneIsGiven) {
  SceneSettings s = blob_settings();
  s.surf = "SURFRHOO";
  // The field's name goes between the count and the limits; the title checked above has no such
  // part because `surf` was not set.
  EXPECT_EQ(volume_scene_title(s), "blob.xsf, 3 isosurfaces, SURFRHOO, Min=0.2 a.u., Max=0.8 a.u.");
}

// The markers stand at the points' positions in bohr, and a bond path longer
// than half the box (a project's wrapped path) is drawn all the same.
TEST(VolumeScene, MarkersAndBondPathsStandInBohr) {
  CriticalPointTables tables;
  tables.true_atoms = Table({1, 2});
  tables.true_atoms.add_column("ELEMENT", NumberColumn{8, 1});
  tables.true_atoms.add_column("x_ANGSTROM", NumberColumn{-0.6, 0.6});
  tables.true_atoms.add_column("y_ANGSTROM", NumberColumn{2.0, 2.0});
  tables.true_atoms.add_column("z_ANGSTROM", NumberColumn{0.5, 0.5});
  tables.bcp = Table({1});
  tables.bcp.add_column("x_ANGSTROM", NumberColumn{0.1});
  tables.bcp.add_column("y_ANGSTROM", NumberColumn{2.0});
  tables.bcp.add_column("z_ANGSTROM", NumberColumn{0.5});
  tables.list_i_elem = {{-0.6, 2.0, 0.5}};
  tables.list_j_elem = {{0.6, 2.0, 0.5}};
  // Reads the ANGSTROM columns and adds the pt_ columns that the overlays draw from. A table
  // without columns, such as the ring points here, stays without any.
  place_tables_in_bohr(tables);
  EXPECT_DOUBLE_EQ(tables.bcp.numbers("pt_bcp_x")[0], 0.1 / bohr_to_ang);
  EXPECT_DOUBLE_EQ(tables.true_atoms.numbers("pt_atom_y")[1], 2.0 / bohr_to_ang);
  EXPECT_TRUE(tables.rcp.columns().empty());

  // A box of 2.4 bohr along x, less than twice the path.
  const GridFrame frame{{-1.2, 3.7, 0.9}, {Point3{0.2, 0, 0}, Point3{0, 0.2, 0}, Point3{0, 0, 0.2}}};
  // A ramp from 0 to 1 along x, so each of the three levels is crossed inside the grid.
  const auto sampled = testing::sampled_volume(13, 5, 5, [](double x, double, double) { return x / 12; });
  VolumeGrid grid = sampled.grid;
  grid.frame = frame;
  SceneSettings s = blob_settings();
  s.overlays = {true, true, true, false, false};
  const PlotlyFigure scene = volume_scene(grid, {12, 4, 4}, s, tables);
  std::vector<std::string> names;
  const nlohmann::json* path = nullptr;
  for (const auto& trace : scene.data) {
    // Limited to scatter3d, so that names on surface traces do not get into the list.
    if (trace.contains("name") && trace["type"] == "scatter3d") names.push_back(trace["name"]);
    if (trace.value("mode", "") == "lines") path = &trace;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"O1", "H2", "BCP1"}));
  ASSERT_NE(path, nullptr);
  EXPECT_NEAR((*path)["x"][0].get<double>(), -0.6 / bohr_to_ang, 1e-12);
  EXPECT_NEAR((*path)["x"][1].get<double>(), 0.6 / bohr_to_ang, 1e-12);
  for (const auto& trace : scene.data) {
    if (trace.value("name", "") == "BCP1") {
      EXPECT_NEAR(trace["x"][0].get<double>(), 0.1 / bohr_to_ang, 1e-12);
    }
  }
}

}  // namespace
}  // namespace nerovix
