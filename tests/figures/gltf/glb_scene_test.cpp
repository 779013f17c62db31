/*
 * Writes scenes to binary glTF files and reads them back to compare the result with the meshes and
 * numbers that went in. Fixture makes the meshes, scene_of builds around them a scene that also
 * holds entries with nothing to draw, and placed_positions and indices_of turn a mesh into flat
 * lists like those read back from the file. The scene keeps only pointers to the meshes, so the
 * Fixture has to stay alive until the file is written.
 */
#include "figures/gltf/glb_scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "figures/meshes/cap_mesh.h"
#include "figures/meshes/isosurface_mesh.h"
#include "support/bad_targets.h"
#include "support/glb_read_back.h"
#include "support/sampled_volume.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::GlbReadBack;
using nerovix::testing::read_back_glb;
using nerovix::testing::TempDir;

namespace {

// A ball in a box of its own counts along each axis (7 x 6 x 5), whose
// values on the top and bottom layers reach into the caps' range, so that
// the surface and the caps both have triangles.
struct Fixture {
  // Must stay above the two meshes that read its grid, as members are initialised in the order of
  // their declaration. At (3, 2, 0) the field is 1 - hypot(0, -0.2, -0.8), about 0.175, which lies
  // in the caps' range of 0.1 to 0.6.
  nerovix::testing::SampledVolume volume = nerovix::testing::sampled_volume(7, 6, 5, [](double x, double y, double z) {
    return 1.0 - std::hypot((x - 3) / 3, (y - 2.5) / 2.5, (z - 2) / 2.5);
  });
  TriangleMesh surface = isosurface_mesh(volume.grid, 0.3, LevelSide::above, 1);
  TriangleMesh caps = cap_mesh(volume.grid, 0.1, 0.6);
  TriangleMesh empty;
};

GlbScene scene_of(const Fixture& f) {
  GlbScene scene;
  scene.generator = "nerovix-viewer test";
  scene.placement = {{-5.0, -4.0, -2.0}, {0.1, 0.2, 0.25}};
  scene.value_min = 0.1;
  scene.value_max = 0.6;
  // The second entry points at a mesh without triangles, to see that it leaves no node and no
  // material. Only the caps set the flag to true, and they come back with a colour for each
  // vertex.
  scene.surfaces = {{"surface 0.3", &f.surface, viridis_colour(0.4), false, 0.5},
                    {"surface 0.9", &f.empty, viridis_colour(1.0), false, 0.5},
                    {"caps", &f.caps, {1, 1, 1}, true, 0.5}};
  scene.sphere_groups = {
      {"atoms",
       {{"Mg", {0.54, 1.0, 0.0}, {{"Mg1", {0, 0, 0}, 0.705}}},
        {"O", {1.0, 0.05, 0.05}, {{"O2", {1.5, 1.5, 0}, 0.33}, {"O4", {0, 0, 2.1}, 0.33}}}}},
      {"bond critical points", {{"BCP", {1, 0, 0}, {{"BCP1", {0.75, 0.75, 0}, 0.08}}}}},
      {"ring critical points", {{"RCP", {1, 0.65, 0}, {}}}},
  };
  scene.cylinder_colour = {0, 0, 0};
  // The three paths are a slanted one, one pointing straight against +y, and one whose ends
  // coincide and which therefore has no direction.
  scene.cylinders = {{"bond path 1", {0, 0, 0}, {1.5, 1.5, 0}},
                     {"bond path 2", {0, 0, 0}, {0, -1, 0}},
                     {"bond path 3", {1, 1, 1}, {1, 1, 1}}};
  return scene;
}

std::vector<double> placed_positions(const TriangleMesh& mesh, const GridPlacement& placement) {
  std::vector<double> positions;
  for (std::size_t n = 0; n < mesh.vertex_count(); ++n) {
    const Point3 p = placement.place(mesh.x[n], mesh.y[n], mesh.z[n]);
    // The file holds 32-bit floats, so each coordinate is rounded to float here too; going back to
    // double is exact, and the lists can be compared without a tolerance.
    for (const double c : {p.x, p.y, p.z}) positions.push_back(static_cast<float>(c));
  }
  return positions;
}

std::vector<double> indices_of(const TriangleMesh& mesh) {
  std::vector<double> indices;
  for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
    indices.insert(indices.end(), {static_cast<double>(mesh.i[t]), static_cast<double>(mesh.j[t]),
                                   static_cast<double>(mesh.k[t])});
  }
  return indices;
}

std::vector<std::string> names_of(const nlohmann::json& objects) {
  std::vector<std::string> names;
  for (const auto& object : objects) names.push_back(object.value("name", ""));
  return names;
}

}  // namespace

TEST(GlbScene, TheValidatorFindsNothingAndTheTrianglesReadBackInAngstrom) {
  const Fixture f;
  ASSERT_GT(f.surface.triangle_count(), 20u);
  ASSERT_GT(f.caps.triangle_count(), 4u);
  const GlbScene scene = scene_of(f);
  TempDir dir;
  const std::string file = dir.path() + "/scene.glb";
  write_glb_file(file, scene);

  const GlbReadBack back = read_back_glb(file);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  EXPECT_EQ(back.warnings, 0);
  for (const std::string& message : back.messages) ADD_FAILURE() << message;
  EXPECT_EQ(back.document["asset"]["generator"], "nerovix-viewer test");
  EXPECT_EQ(back.document["asset"]["version"], "2.0");

  // The surface without triangles is left out, and so are the empty sphere
  // kind and the bond path of no length.
  // Everything hangs from the node that stands chemistry's z up as glTF's +Y:
  // a quarter turn about x, so (0, 0, 1) becomes (0, 1, 0).
  const auto& scene_nodes = back.document["scenes"][0]["nodes"];
  ASSERT_EQ(scene_nodes.size(), 1u);
  const auto& up = back.document["nodes"][scene_nodes[0].get<std::size_t>()];
  EXPECT_EQ(up["name"], z_up_node_name);
  const std::vector<double> turn = up["rotation"];  // x, y, z, w
  ASSERT_EQ(turn.size(), 4u);
  const auto turned = [&](const std::array<double, 3>& v) {
    // v + 2 w (u × v) + 2 u × (u × v), u the quaternion's vector part
    const std::array<double, 3> u{turn[0], turn[1], turn[2]};
    const auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
      return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    // With s the root of a half, the expected turn is u = (-s, 0, 0), w = s. For v = (0, 0, 1)
    // this gives t = (0, s, 0) and tt = (0, 0, -0.5), so the result is (0, 2 * s * s, 1 - 1) = (0,
    // 1, 0).
    const auto t = cross(u, v), tt = cross(u, t);
    return std::array<double, 3>{v[0] + 2 * turn[3] * t[0] + 2 * tt[0], v[1] + 2 * turn[3] * t[1] + 2 * tt[1],
                                 v[2] + 2 * turn[3] * t[2] + 2 * tt[2]};
  };
  // One axis alone does not settle the turn: a half turn about the line y = z also takes z to y,
  // but it sends y to z and x to -x.
  for (const auto& [from, to] : {std::pair{std::array<double, 3>{0, 0, 1}, std::array<double, 3>{0, 1, 0}},
                                 std::pair{std::array<double, 3>{0, 1, 0}, std::array<double, 3>{0, 0, -1}},
                                 std::pair{std::array<double, 3>{1, 0, 0}, std::array<double, 3>{1, 0, 0}}}) {
    const auto got = turned(from);
    for (std::size_t a = 0; a < 3; ++a) EXPECT_NEAR(got[a], to[a], 1e-12);
  }
  EXPECT_EQ(back.children(z_up_node_name),
            (std::vector<std::string>{"surfaces", "atoms", "bond critical points", "bond paths"}));
  EXPECT_EQ(back.children("surfaces"), (std::vector<std::string>{"surface 0.3", "caps"}));
  EXPECT_EQ(back.children("atoms"), (std::vector<std::string>{"Mg1", "O2", "O4"}));
  EXPECT_EQ(back.children("bond critical points"), (std::vector<std::string>{"BCP1"}));
  EXPECT_EQ(back.children("bond paths"), (std::vector<std::string>{"bond path 1", "bond path 2"}));
  // The node that turns the scene, four groups, two surfaces, three atoms, one critical point and
  // two paths make 13; a node left behind by an empty entry would raise the count.
  EXPECT_EQ(back.document["nodes"].size(), 1u + 4 + 2 + 3 + 1 + 2);
  // O2 and O4 share the material of their kind, and the two paths share one as well.
  EXPECT_EQ(names_of(back.document["materials"]),
            (std::vector<std::string>{"surface 0.3", "caps", "Mg", "O", "BCP", "bond path"}));

  for (const auto& [name, mesh] : {std::pair{"surface 0.3", &f.surface}, std::pair{"caps", &f.caps}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(back.mesh_values(name, "POSITION"), placed_positions(*mesh, scene.placement));
    EXPECT_EQ(back.mesh_values(name, "indices"), indices_of(*mesh));
    const auto& normals = back.mesh_values(name, "NORMAL");
    ASSERT_EQ(normals.size(), 3 * mesh->vertex_count());
    for (std::size_t n = 0; n < normals.size(); n += 3) {
      EXPECT_NEAR(std::hypot(normals[n], normals[n + 1], normals[n + 2]), 1.0, 1e-6) << n;
    }
  }
  // The ball's surface faces the side below the level, outwards: at its
  // lowest vertex the normal points down.
  const auto& positions = back.mesh_values("surface 0.3", "POSITION");
  const auto& normals = back.mesh_values("surface 0.3", "NORMAL");
  std::size_t lowest = 0;
  for (std::size_t n = 0; n < positions.size(); n += 3) {
    if (positions[n + 1] < positions[lowest + 1]) lowest = n;
  }
  EXPECT_LT(normals[lowest + 1], -0.5);
  EXPECT_TRUE(back.mesh_values("surface 0.3", "COLOR_0").empty());
  EXPECT_EQ(back.mesh_values("caps", "COLOR_0").size(), 3 * f.caps.vertex_count());

  const auto& surface_material = back.document["materials"][0];
  EXPECT_EQ(surface_material["alphaMode"], "BLEND");
  EXPECT_EQ(surface_material["doubleSided"], true);
  const Rgb colour = viridis_colour(0.4);
  // glTF takes base colours as linear values, so the sRGB colour is converted channel by channel,
  // while the opacity 0.5 goes in as it is.
  EXPECT_EQ(surface_material["pbrMetallicRoughness"]["baseColorFactor"],
            (std::vector<double>{linear_from_srgb(colour.r), linear_from_srgb(colour.g), linear_from_srgb(colour.b), 0.5}));

  const nlohmann::json* o4 = back.node("O4");
  ASSERT_NE(o4, nullptr);
  EXPECT_EQ((*o4)["translation"], (std::vector<double>{0, 0, 2.1}));
  EXPECT_EQ((*o4)["scale"], (std::vector<double>{0.33, 0.33, 0.33}));
  // The cylinders stand on their first end and reach the second: +y
  // rotated onto the path, scaled by its length.
  const nlohmann::json* path = back.node("bond path 2");
  ASSERT_NE(path, nullptr);
  // The path points along -y, opposite to +y, where the cross product of the two is zero and gives
  // no axis to turn about. The expected answer is a half turn about x, the quaternion (1, 0, 0,
  // 0).
  EXPECT_EQ((*path)["rotation"], (std::vector<double>{1, 0, 0, 0}));
  EXPECT_EQ((*path)["scale"], (std::vector<double>{0.03, 1.0, 0.03}));
  const auto q = back.node("bond path 1")->at("rotation").get<std::vector<double>>();
  ASSERT_EQ(q.size(), 4u);
  // The second column of the rotation matrix of q = (x, y, z, w): +y rotated.
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  // The path ends at (1.5, 1.5, 0), so +y must become (root of a half, root of a half, 0). A turn
  // by 45 degrees about -z does it: z is -sin 22.5°, w is cos 22.5°, and -2 * z * w = sin 45°,
  // about 0.707.
  EXPECT_NEAR(2 * (x * y - z * w), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(1 - 2 * (x * x + z * z), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(2 * (y * z + x * w), 0.0, 1e-12);
  EXPECT_EQ(back.node("bond path 1")->at("scale"), (std::vector<double>{0.03, std::hypot(1.5, 1.5), 0.03}));
}

TEST(GlbScene, AnEmptySceneIsStillAValidFile) {
  TempDir dir;
  GlbScene scene;
  scene.generator = "nerovix-viewer test";
  const std::string file = dir.path() + "/empty.glb";
  write_glb_file(file, scene);
  const GlbReadBack back = read_back_glb(file);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  for (const std::string& message : back.messages) ADD_FAILURE() << message;
  // glTF does not allow empty arrays, so a file without meshes has to leave the key out
  // altogether.
  EXPECT_FALSE(back.document.contains("meshes"));
}

TEST(GlbScene, BadTargetsFailCleanly) {
  const Fixture f;
  const GlbScene scene = scene_of(f);
  nerovix::testing::expect_bad_targets_fail_cleanly([&](const std::string& file) { write_glb_file(file, scene); });
}
