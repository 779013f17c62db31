// The C interface of the page's WebAssembly module. Its worker hands over a
// volume once, then, as often as the controls change, asks for the levels
// of a stack and cuts some of them (workers share the levels of one stack
// out among themselves), copying each mesh out of the module's memory
// before the next cut. Levels, surfaces and caps all come from
// figures/surface_stack, as the program's own pages do. A page whose
// surfaces are coloured by a second field hands that over too, and each
// mesh's values are then that field's at its vertices
// (figures/meshes/vertex_values.h), as the program's pages have them.
//
// Pointers are 32-bit offsets into the module's memory; counts are ints or
// doubles, which JavaScript takes without BigInt.

#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "figures/meshes/grid_frame.h"
#include "figures/meshes/surface_stack.h"
#include "figures/meshes/vertex_values.h"

namespace {

// Where the worker reads a mesh: its counts and the offsets of its arrays.
struct MeshView {
  std::uint32_t vertex_count, triangle_count;
  const float *x, *y, *z, *value;
  const std::uint32_t *i, *j, *k;
};

struct Module {
  std::vector<double> values;
  nerovix::VolumeGrid grid;
  std::vector<double> colour_values;  // empty: the meshes keep their levels
  nerovix::VolumeGrid colour_grid;
  std::vector<nerovix::StackLevel> levels;
  nerovix::TriangleMesh mesh;
  MeshView view{};
  std::string failure;
};

Module& module() {
  static Module state;
  return state;
}

template <typename Cut>
const MeshView* cut_mesh(Cut cut) {
  Module& m = module();
  m.mesh = {};
  try {
    m.mesh = cut();
    if (!m.colour_values.empty()) m.mesh.value = nerovix::values_at_vertices(m.mesh, m.colour_grid, 1);
  } catch (const std::exception& failure) {
    m.failure = failure.what();
    return nullptr;
  }
  // A grid whose axes lean is drawn in bohr: its vertices go through the
  // frame exactly as the program's own pages place them.
  if (m.grid.frame) nerovix::place_in_frame(m.mesh, *m.grid.frame);
  const nerovix::TriangleMesh& mesh = m.mesh;
  m.view = {static_cast<std::uint32_t>(mesh.vertex_count()),
            static_cast<std::uint32_t>(mesh.triangle_count()),
            mesh.x.data(),
            mesh.y.data(),
            mesh.z.data(),
            mesh.value.data(),
            mesh.i.data(),
            mesh.j.data(),
            mesh.k.data()};
  return &m.view;
}

}  // namespace

extern "C" {

// Makes room for a volume of nptx x npty x layers samples (x fastest) and
// returns where the worker writes its doubles. Replaces the volume before.
double* nerovix_volume(int nptx, int npty, int layers) {
  Module& m = module();
  m.levels.clear();
  m.mesh = {};
  const auto count = static_cast<std::size_t>(nptx) * static_cast<std::size_t>(npty) * static_cast<std::size_t>(layers);
  m.values.assign(count, 0.0);
  m.grid = {nptx, npty, layers, m.values};
  return m.values.data();
}

// Places the volume's grid point (i, j, k) at origin + i a + j b + k c (in
// bohr) from now on, until the next volume.
void nerovix_frame(double ox, double oy, double oz, double ax, double ay, double az, double bx, double by, double bz,
                   double cx, double cy, double cz) {
  module().grid.frame = nerovix::GridFrame{{ox, oy, oz}, {{{ax, ay, az}, {bx, by, bz}, {cx, cy, cz}}}};
}

// Makes room for the field that colours the surfaces, on the volume's grid,
// and returns where the worker writes its doubles.
double* nerovix_colour_volume(int nptx, int npty, int layers) {
  Module& m = module();
  const auto count = static_cast<std::size_t>(nptx) * static_cast<std::size_t>(npty) * static_cast<std::size_t>(layers);
  m.colour_values.assign(count, 0.0);
  m.colour_grid = {nptx, npty, layers, m.colour_values};
  return m.colour_values.data();
}

// The levels of `count` surfaces from isomin to isomax: returns how many,
// or -1 with the reason left for nerovix_failure().
int nerovix_levels(double isomin, double isomax, int count) {
  Module& m = module();
  m.levels.clear();
  try {
    m.levels = nerovix::stack_levels(m.grid, isomin, isomax, count);
  } catch (const std::exception& failure) {
    m.failure = failure.what();
    return -1;
  }
  return static_cast<int>(m.levels.size());
}

// Level n of the last nerovix_levels() (not a number when there is none).
double nerovix_level(int n) {
  const Module& m = module();
  return n >= 0 && static_cast<std::size_t>(n) < m.levels.size() ? m.levels[static_cast<std::size_t>(n)].value
                                                                   : std::numeric_limits<double>::quiet_NaN();
}

// 1 when the samples at level n of the last nerovix_levels() count above
// it, 0 when below (or when there is no level n).
int nerovix_samples_above(int n) {
  const Module& m = module();
  return n >= 0 && static_cast<std::size_t>(n) < m.levels.size() &&
                 m.levels[static_cast<std::size_t>(n)].samples_at_level == nerovix::LevelSide::above
             ? 1
             : 0;
}

// The surface of level n of the last nerovix_levels(); null on a failure.
// The view and its arrays last until the next cut.
const MeshView* nerovix_cut_level(int n) {
  const Module& m = module();
  if (n < 0 || static_cast<std::size_t>(n) >= m.levels.size()) return nullptr;
  const nerovix::StackLevel level = m.levels[static_cast<std::size_t>(n)];
  return cut_mesh([&] { return nerovix::isosurface_mesh(m.grid, level.value, level.samples_at_level, 1); });
}

// The caps of a stack of `count` levels from isomin to isomax, each level
// only on its own side of zero when `signed_field` is not 0 (as the
// program's signed scenes); as nerovix_cut_level().
const MeshView* nerovix_cut_caps(double isomin, double isomax, int count, int signed_field) {
  const nerovix::StackCaps caps = signed_field != 0 ? nerovix::StackCaps::own_side_of_zero : nerovix::StackCaps::band;
  return cut_mesh([&] { return nerovix::stack_caps(module().grid, isomin, isomax, count, caps); });
}

const char* nerovix_failure() { return module().failure.c_str(); }

}  // extern "C"
