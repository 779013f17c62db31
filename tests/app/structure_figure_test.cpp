// `view FILE --cell --bonds` as a user runs it: the cell's twelve edges and
// the bonds on the page and in the glTF scene, read back as its users' tools
// read it (the scene's own turns of its nodes undone).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/glb_read_back.h"
#include "support/page_json.h"
#include "support/psi4_density.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix::testing;

namespace {

using Vec = std::array<double, 3>;

Vec rotated(const nlohmann::json& q, const Vec& v) {
  // v' = v + 2 w (u x v) + 2 u x (u x v), q = (u, w).
  const Vec u{q[0].get<double>(), q[1].get<double>(), q[2].get<double>()};
  const double w = q[3].get<double>();
  const auto cross = [](const Vec& a, const Vec& b) {
    return Vec{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  const Vec uv = cross(u, v), uuv = cross(u, uv);
  return {v[0] + 2 * (w * uv[0] + uuv[0]), v[1] + 2 * (w * uv[1] + uuv[1]), v[2] + 2 * (w * uv[2] + uuv[2])};
}

// A node's rotation and translation on a point.
Vec moved(const nlohmann::json& node, Vec p) {
  if (node.contains("scale")) {
    for (int a = 0; a < 3; ++a) p[static_cast<std::size_t>(a)] *= node["scale"][a].get<double>();
  }
  if (node.contains("rotation")) p = rotated(node["rotation"], p);
  if (node.contains("translation")) {
    for (int a = 0; a < 3; ++a) p[static_cast<std::size_t>(a)] += node["translation"][a].get<double>();
  }
  return p;
}

struct Stick {
  Vec from, to;  // Å, in the scene's frame
};

// The ends of each cylinder under the group `group`: the unit cylinder runs
// from y = 0 to y = 1; every node above it is applied too, so a turn of the
// whole scene (a +Y up convention) is undone.
std::map<std::string, Stick> sticks_of(const GlbReadBack& back, const std::string& group) {
  const auto& nodes = back.document["nodes"];
  std::map<std::size_t, std::size_t> parent;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    for (const auto& child : nodes[n].value("children", nlohmann::json::array())) parent[child.get<std::size_t>()] = n;
  }
  const auto to_scene = [&](std::size_t n, Vec p) {
    for (std::size_t at = n;; at = parent.at(at)) {
      p = moved(nodes[at], p);
      if (!parent.contains(at)) return p;
    }
  };
  // The scene's top nodes carry its own turn, if any: it is undone, so the
  // sticks come back in the frame of the file's Å.
  std::map<std::string, Stick> sticks;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (!parent.contains(n) || nodes[parent.at(n)].value("name", "") != group) continue;
    Stick s{to_scene(n, {0, 0, 0}), to_scene(n, {0, 1, 0})};
    std::size_t top = n;
    while (parent.contains(top)) top = parent.at(top);
    if (nodes[top].contains("rotation")) {
      nlohmann::json inverse = nodes[top]["rotation"];
      for (int a = 0; a < 3; ++a) inverse[a] = -inverse[a].get<double>();
      s = {rotated(inverse, s.from), rotated(inverse, s.to)};
    }
    sticks[nodes[n].value("name", "")] = s;
  }
  return sticks;
}

constexpr double bohr = 0.5291772083;  // Å

}  // namespace

// A skewed cell of MgO's two atoms: the twelve edges lie along the three
// lattice vectors, four along each, from the cell's corners.
TEST(StructureFigure, TheCellsTwelveEdgesLieAlongTheLatticeVectors) {
  const std::array<Vec, 3> lattice{Vec{4.2, 0, 0}, Vec{1.0, 3.9, 0}, Vec{0.6, 0.4, 3.7}};
  std::ostringstream xsf;
  xsf << "CRYSTAL\nPRIMVEC\n";
  for (const Vec& v : lattice) xsf << " " << v[0] << " " << v[1] << " " << v[2] << "\n";
  xsf << "PRIMCOORD\n 2 1\n 12 0.0 0.0 0.0\n 8 2.9 1.95 1.85\n"
      << "BEGIN_BLOCK_DATAGRID_3D\n rho\n BEGIN_DATAGRID_3D_rho\n 9 9 9\n 0 0 0\n";
  for (const Vec& v : lattice) xsf << " " << v[0] << " " << v[1] << " " << v[2] << "\n";
  for (int k = 0; k < 9; ++k) {
    for (int j = 0; j < 9; ++j) {
      for (int i = 0; i < 9; ++i) xsf << " " << 0.5 + 0.3 * std::cos(2 * M_PI * i / 8) * std::cos(2 * M_PI * j / 8);
      xsf << "\n";
    }
  }
  xsf << " END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n";
  TempDir dir;
  dir.write("cell.xsf", xsf.str());
  const std::string glb = dir.path() + "/cell.glb";
  const auto result = run_program(viewer_program(), {"view", dir.path() + "/cell.xsf", "--isosurfaces", "2", "--opacity",
                                                     "0.5", "--min", "0.4", "--max", "0.6", "--cell", "--glb", glb,
                                                     "--html", "--no-show"});
  ASSERT_EQ(result.exit_status, 0) << result.err;

  const GlbReadBack back = read_back_glb(glb);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  const std::map<std::string, Stick> edges = sticks_of(back, "cell");
  ASSERT_EQ(edges.size(), 12u);
  int along[3] = {0, 0, 0};
  for (const auto& [name, e] : edges) {
    int matched = 0;
    for (std::size_t v = 0; v < 3; ++v) {
      double off = 0;
      for (std::size_t a = 0; a < 3; ++a) off = std::max(off, std::fabs(e.to[a] - e.from[a] - lattice[v][a]));
      if (off < 1e-4) {
        along[v] += 1;
        matched += 1;
      }
    }
    EXPECT_EQ(matched, 1) << name;
    // Each edge starts at a corner: 0, a, b, c, or a sum of two of them.
    bool at_corner = false;
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 2; ++k) {
          double off = 0;
          for (std::size_t a = 0; a < 3; ++a) {
            off = std::max(off, std::fabs(e.from[a] - (i * lattice[0][a] + j * lattice[1][a] + k * lattice[2][a])));
          }
          at_corner = at_corner || off < 1e-4;
        }
      }
    }
    EXPECT_TRUE(at_corner) << name;
  }
  EXPECT_EQ(along[0], 4);
  EXPECT_EQ(along[1], 4);
  EXPECT_EQ(along[2], 4);

  // The page draws the same edges, in bohr.
  const nlohmann::json figure = figure_json_of_page(read_file(dir.path() + "/cell.xsf.html"));
  std::size_t segments = 0;
  for (const auto& trace : figure["data"]) {
    if (trace.value("name", "") != "cell") continue;
    for (std::size_t n = 0; n + 1 < trace["x"].size(); n += 3) {
      ++segments;
      const double length = std::hypot(trace["x"][n + 1].get<double>() - trace["x"][n].get<double>(),
                                       trace["y"][n + 1].get<double>() - trace["y"][n].get<double>(),
                                       trace["z"][n + 1].get<double>() - trace["z"][n].get<double>()) * bohr;
      EXPECT_TRUE(std::fabs(length - 4.2) < 1e-6 || std::fabs(length - std::hypot(1.0, 3.9)) < 1e-6 ||
                  std::fabs(length - std::hypot(0.6, 0.4, 3.7)) < 1e-6) << length;
    }
  }
  EXPECT_EQ(segments, 12u);
}

// psi4's water with --bonds: two O-H bonds, none between the hydrogens, each
// split at its middle into an oxygen half and a hydrogen half.
TEST(StructureFigure, WaterHasTwoBondsAndNoneBetweenItsHydrogens) {
  TempDir dir;
  const std::string cube = dir.path() + "/water.cube";
  std::filesystem::copy_file(psi4_density_cube(psi4_water(), 0.1), cube);
  const std::string glb = dir.path() + "/water.glb";
  const auto result = run_program(viewer_program(), {"view", cube, "--isosurfaces", "3", "--opacity", "0.5", "--min",
                                                     "0.05", "--max", "0.3", "--bonds", "--glb", glb, "--no-show"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const GlbReadBack back = read_back_glb(glb);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  const std::map<std::string, Stick> halves = sticks_of(back, "bonds");
  std::vector<std::string> names;
  for (const auto& [name, stick] : halves) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"bond 1 H", "bond 1 O", "bond 2 H", "bond 2 O"}));
  for (const int bond : {1, 2}) {
    const Stick& o = halves.at("bond " + std::to_string(bond) + " O");
    const Stick& h = halves.at("bond " + std::to_string(bond) + " H");
    // The halves meet at the middle; the oxygen half starts at the oxygen.
    for (std::size_t a = 0; a < 3; ++a) EXPECT_NEAR(o.to[a], h.to[a], 1e-5);
    EXPECT_NEAR(o.from[0], 0.0, 1e-4);
    EXPECT_NEAR(o.from[1], 0.1173, 1e-3);
    EXPECT_NEAR(std::hypot(h.from[0] - o.from[0], h.from[1] - o.from[1]), 0.9572, 1e-3);
  }
}
