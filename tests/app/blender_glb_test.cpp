// The glTF scene read back by Blender with the README's import command: a
// slab lies flat (chemistry's z is Blender's up, Z) and every position is
// where chemistry puts it. --python-exit-code 1 makes a failing import fail
// the run; without it Blender exits 0 whatever the script raised.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "readers/plot_window.h"
#include "support/glb_read_back.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

// A slab: 15 x 15 points every 0.4 bohr, 9 layers every 0.3 bohr, whose
// density falls off from the layer at z = 1.2 bohr; one oxygen atom.
std::string slab_cube() {
  std::ostringstream text;
  text << "slab\nflat in z\n    1   0.0 0.0 0.0\n   15 0.4 0 0\n   15 0 0.4 0\n    9 0 0 0.3\n"
       << "    8  8.0  1.0  2.0  1.5\n";
  for (int i = 0; i < 15; ++i) {
    for (int j = 0; j < 15; ++j) {
      for (int k = 0; k < 9; ++k) text << std::exp(-std::pow(0.3 * k - 1.2, 2)) << "\n";
    }
  }
  return text.str();
}

// The README's Blender command: its Python expression, for `file`.
std::string readme_import_expression(const std::string& file) {
  const std::string readme = read_file(NEROVIX_SOURCE_DIR "/README.md");
  const std::size_t call = readme.find("bpy.ops.import_scene.gltf(");
  EXPECT_NE(call, std::string::npos);
  const std::size_t begin = readme.rfind("--python-expr '", call) + 15;
  std::string expression = readme.substr(begin, readme.find('\'', call) - begin);
  const std::size_t name = expression.find("benzene.glb");
  EXPECT_NE(name, std::string::npos) << expression;
  return expression.replace(name, 11, file);
}

}  // namespace

TEST(BlenderGlb, TheReadmeImportStandsTheSceneUpAsChemistryHasIt) {
  TempDir dir;
  const std::string cube = dir.write("slab.cube", slab_cube());
  const std::string glb = dir.path() + "/slab.glb";
  const auto wrote = run_program(viewer_program(), {"view", cube, "--isosurfaces", "2", "--opacity", "0.5", "--min",
                                                    "0.5", "--max", "0.8", "--atoms", "--no-show", "--glb", glb});
  ASSERT_EQ(wrote.exit_status, 0) << wrote.err;
  const GlbReadBack back = read_back_glb(glb);
  ASSERT_TRUE(back.read);
  const std::vector<double>& positions = back.mesh_values("surface 0.5", "POSITION");
  ASSERT_FALSE(positions.empty());
  std::array<double, 3> low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};  // chemistry's frame, Å
  for (std::size_t n = 0; n < positions.size(); ++n) {
    low[n % 3] = std::min(low[n % 3], positions[n]);
    high[n % 3] = std::max(high[n % 3], positions[n]);
  }
  const std::string check =
      "\nimport sys\n"
      "o = bpy.data.objects['surface 0.5']\n"
      "vs = [o.matrix_world @ v.co for v in o.data.vertices]\n"
      "print('BOUNDS', *[f(getattr(v, a) for v in vs) for a in 'xyz' for f in (min, max)])\n"
      "print('ATOM', *bpy.data.objects['O1'].matrix_world.translation)\n";
  const auto imported = run_program("/usr/bin/blender", {"-b", "--factory-startup", "--python-exit-code", "1",
                                                         "--python-expr", readme_import_expression(glb) + check});
  ASSERT_EQ(imported.exit_status, 0) << imported.out << imported.err;
  std::istringstream bounds(imported.out.substr(imported.out.find("BOUNDS ") + 7));
  for (std::size_t a = 0; a < 3; ++a) {
    double blender_low = 0, blender_high = 0;
    bounds >> blender_low >> blender_high;
    EXPECT_NEAR(blender_low, low[a], 1e-5) << "axis " << a;
    EXPECT_NEAR(blender_high, high[a], 1e-5) << "axis " << a;
  }
  // The slab lies flat: its surfaces span x and y, and little of z.
  EXPECT_GT(high[0] - low[0], 2 * (high[2] - low[2]));
  std::istringstream atom(imported.out.substr(imported.out.find("ATOM ") + 5));
  for (const double chemistry : {1.0, 2.0, 1.5}) {
    double blender = 0;
    atom >> blender;
    EXPECT_NEAR(blender, chemistry * bohr_to_ang, 1e-5);
  }
}

namespace {

// Twice the area of triangle t of flat x, y, z arrays and indices.
double doubled_area(const std::vector<double>& p, const std::vector<double>& index, std::size_t t) {
  const auto at = [&](std::size_t corner, std::size_t axis) {
    return p[3 * static_cast<std::size_t>(index[3 * t + corner]) + axis];
  };
  double u[3], v[3];
  for (std::size_t a = 0; a < 3; ++a) {
    u[a] = at(1, a) - at(0, a);
    v[a] = at(2, a) - at(0, a);
  }
  return std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
}

}  // namespace

// A field of 0.1 (i + j) written with one decimal: grid points hold the
// levels 0.2 and 0.4 exactly, where the cut collapses triangles to lines.
TEST(BlenderGlb, SurfacesThroughGridPointsHaveNoTrianglesWithoutAreaAndShortNames) {
  TempDir dir;
  std::ostringstream text;
  text << "ramp\nvalues on the levels\n    0   0.0 0.0 0.0\n    6 0.3 0 0\n    6 0 0.3 0\n    6 0 0 0.3\n";
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      for (int k = 0; k < 6; ++k) text << (i + j) / 10.0 << "\n";
    }
  }
  const std::string cube = dir.write("ramp.cube", text.str());
  const std::string glb = dir.path() + "/ramp.glb";
  const auto wrote = run_program(viewer_program(), {"view", cube, "--isosurfaces", "3", "--opacity", "0.5", "--min",
                                                    "0.2", "--max", "0.4", "--no-show", "--glb", glb});
  ASSERT_EQ(wrote.exit_status, 0) << wrote.err;
  const GlbReadBack back = read_back_glb(glb);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  EXPECT_EQ(back.children("surfaces"), (std::vector<std::string>{"surface 0.2", "surface 0.3", "surface 0.4", "caps"}));
  std::size_t triangles = 0;
  for (const char* name : {"surface 0.2", "surface 0.3", "surface 0.4"}) {
    const std::vector<double>& positions = back.mesh_values(name, "POSITION");
    const std::vector<double>& indices = back.mesh_values(name, "indices");
    for (std::size_t t = 0; t < indices.size() / 3; ++t) EXPECT_GT(doubled_area(positions, indices, t), 0) << name << " " << t;
    triangles += indices.size() / 3;
  }
  EXPECT_GT(triangles, 0u);
}
