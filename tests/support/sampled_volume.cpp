/*
 * Fills test volumes by calling a function at every grid position, and measures triangle meshes
 * both by geometry and by how their triangles connect. The geometric measures take corner
 * positions from for_each_triangle in stored order, so a triangle's winding decides the sign of
 * what it adds. The connectivity measures compare vertex indices alone, so two vertices at one
 * position stay different to them. Meshes that only touch therefore have to pass through welded()
 * first if their common border is to count as shared.
 */
#include "support/sampled_volume.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace nerovix::testing {

SampledVolume sampled_volume(long long nptx, long long npty, long long layers,
                             const std::function<double(double, double, double)>& field) {
  SampledVolume volume;
  volume.values.reserve(static_cast<std::size_t>(nptx * npty * layers));
  // The column runs fastest, then the row, then the layer: with nptx = 4 and npty = 3, sample (k =
  // 1, i = 2, j = 3) lands at 1 * 12 + 2 * 4 + 3 = 23.
  for (long long k = 0; k < layers; ++k) {
    for (long long i = 0; i < npty; ++i) {
      for (long long j = 0; j < nptx; ++j) {
        volume.values.push_back(field(static_cast<double>(j), static_cast<double>(i), static_cast<double>(k)));
      }
    }
  }
  volume.grid = {nptx, npty, layers, volume.values};
  return volume;
}

namespace {

using Vec = std::array<double, 3>;

Vec vertex(const TriangleMesh& mesh, std::uint32_t n) { return {mesh.x[n], mesh.y[n], mesh.z[n]}; }

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

template <class Each>
void for_each_triangle(const TriangleMesh& mesh, Each each) {
  for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
    each(vertex(mesh, mesh.i[t]), vertex(mesh, mesh.j[t]), vertex(mesh, mesh.k[t]));
  }
}

}  // namespace

double surface_area(const TriangleMesh& mesh) {
  double area = 0;
  for_each_triangle(mesh, [&](const Vec& a, const Vec& b, const Vec& c) {
    // The cross product is as long as twice the triangle's area: legs of 3 and 4 at a right angle
    // give 12, hence an area of 6.
    const Vec n = cross(minus(b, a), minus(c, a));
    area += std::sqrt(dot(n, n)) / 2;
  });
  return area;
}

double enclosed_volume(const TriangleMesh& mesh) {
  double volume = 0;
  // Each term is the signed volume of the tetrahedron between the origin and one triangle. What
  // lies outside the mesh cancels out, so the result is independent of the origin only for a
  // closed mesh.
  for_each_triangle(mesh, [&](const Vec& a, const Vec& b, const Vec& c) { volume += dot(a, cross(b, c)) / 6; });
  return volume;
}

double area_facing_up(const TriangleMesh& mesh) {
  double area = 0;
  for_each_triangle(mesh, [&](const Vec& a, const Vec& b, const Vec& c) { area += cross(minus(b, a), minus(c, a))[2] / 2; });
  return area;
}

EdgeUse edge_use(const TriangleMesh& mesh) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
  for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
    const std::uint32_t v[3] = {mesh.i[t], mesh.j[t], mesh.k[t]};
    for (int q = 0; q < 3; ++q) ++directed[{v[q], v[(q + 1) % 3]}];
  }
  EdgeUse use;
  for (const auto& [edge, count] : directed) {
    if (count > 1) ++use.repeated;
    const auto reverse = directed.find({edge.second, edge.first});
    const int back = reverse == directed.end() ? 0 : reverse->second;
    if (back == 0) ++use.unpaired;
    // Takes each undirected edge once: if both directions exist, only the key with the lower
    // vertex first counts; if the reverse is missing, the key counts as it stands. Held as 2->5
    // and 5->2, an edge counts at (2, 5) with 1 + 1 = 2; a lone 5->2 counts with 1 + 0 and is
    // not_twice.
    if (edge.first < edge.second || back == 0) {
      ++use.edges;
      if (count + back != 2) ++use.not_twice;
      if (count + back > 2) ++use.more_than_twice;
    }
  }
  return use;
}

TriangleMesh welded(const std::vector<TriangleMesh>& meshes) {
  TriangleMesh one;
  std::map<std::tuple<float, float, float>, std::uint32_t> index_of;
  for (const TriangleMesh& mesh : meshes) {
    std::vector<std::uint32_t> index(mesh.vertex_count());
    for (std::size_t n = 0; n < mesh.vertex_count(); ++n) {
      // try_emplace leaves an existing entry alone, so the first vertex at a position keeps its
      // index and its value. A new one gets the size before the push, which is the slot it is
      // about to fill.
      const auto [found, added] =
          index_of.try_emplace({mesh.x[n], mesh.y[n], mesh.z[n]}, static_cast<std::uint32_t>(one.x.size()));
      if (added) {
        one.x.push_back(mesh.x[n]);
        one.y.push_back(mesh.y[n]);
        one.z.push_back(mesh.z[n]);
        one.value.push_back(mesh.value[n]);
      }
      index[n] = found->second;
    }
    for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
      one.i.push_back(index[mesh.i[t]]);
      one.j.push_back(index[mesh.j[t]]);
      one.k.push_back(index[mesh.k[t]]);
    }
  }
  return one;
}

long long euler_characteristic(const TriangleMesh& mesh) {
  std::set<std::uint32_t> vertices;
  std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
  for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
    const std::uint32_t v[3] = {mesh.i[t], mesh.j[t], mesh.k[t]};
    for (int q = 0; q < 3; ++q) {
      vertices.insert(v[q]);
      // minmax puts the lower index first, so a->b and b->a are one edge. A tetrahedron gives 4 -
      // 6 + 4 = 2, as does any closed surface shaped like a sphere; a torus gives 0.
      edges.insert(std::minmax(v[q], v[(q + 1) % 3]));
    }
  }
  return static_cast<long long>(vertices.size()) - static_cast<long long>(edges.size()) +
         static_cast<long long>(mesh.triangle_count());
}

}  // namespace nerovix::testing
