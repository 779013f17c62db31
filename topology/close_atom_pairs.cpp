#include "topology/close_atom_pairs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/length_units.h"

namespace nerovix {

namespace {

constexpr double bonding_factor = 1.2;
constexpr double same_end = 0.01;  // bohr: path ends stand exactly at (images of) atoms
constexpr int image_range = 2;     // lattice images tried along each axis

Point3 sum(const Point3& a, const Point3& b, double s = 1.0) { return {a.x + s * b.x, a.y + s * b.y, a.z + s * b.z}; }
double norm(const Point3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

}  // namespace

bool is_non_metal(long long z) {
  static constexpr long long non_metals[] = {1, 2, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18,
                                             32, 33, 34, 35, 36, 51, 52, 53, 54, 85, 86};
  return std::find(std::begin(non_metals), std::end(non_metals), z) != std::end(non_metals);
}

long long close_pairs_without_bond_point(const Volume& volume, const GridTopology& topology,
                                         const std::function<double(long long)>& covalent_radius) {
  std::array<Point3, 3> cell{};
  if (volume.periodic) {
    for (std::size_t a = 0; a < 3; ++a) cell[a] = sum({}, volume.steps[a], static_cast<double>(volume.counts[a]));
  }
  const int range = volume.periodic ? image_range : 0;
  // Each bond point joins the atoms at its ends by the vector between them.
  const auto bonded = [&](long long i, long long j, const Point3& from_i_to_j) {
    return std::any_of(topology.points.begin(), topology.points.end(), [&](const GridCriticalPoint& p) {
      if (p.kind != CriticalPointKind::bond) return false;
      const Point3 joined = sum(p.path_ends[1], p.path_ends[0], -1.0);
      if (p.bonded_atoms == std::array<long long, 2>{i, j} && norm(sum(joined, from_i_to_j, -1.0)) < same_end) return true;
      return p.bonded_atoms == std::array<long long, 2>{j, i} && norm(sum(joined, from_i_to_j)) < same_end;
    });
  };
  // Bond paths end at nuclei: an atom without one (the core of a valence
  // density) has no bond point to miss.
  std::vector<bool> has_nucleus(volume.atoms.size(), false);
  for (const GridCriticalPoint& p : topology.points) {
    if (p.kind == CriticalPointKind::nucleus && p.atom >= 0) has_nucleus[static_cast<std::size_t>(p.atom)] = true;
  }
  long long missing = 0;
  const auto count = static_cast<long long>(volume.atoms.size());
  for (long long i = 0; i < count; ++i) {
    const VolumeAtom& a = volume.atoms[static_cast<std::size_t>(i)];
    for (long long j = i; j < count; ++j) {
      const VolumeAtom& b = volume.atoms[static_cast<std::size_t>(j)];
      if (!has_nucleus[static_cast<std::size_t>(i)] || !has_nucleus[static_cast<std::size_t>(j)]) continue;
      if (!is_non_metal(a.atomic_number) && !is_non_metal(b.atomic_number)) continue;
      const double reach = bonding_factor * (covalent_radius(a.atomic_number) + covalent_radius(b.atomic_number)) / bohr_to_ang;
      for (int u = -range; u <= range; ++u) {
        for (int v = -range; v <= range; ++v) {
          for (int w = -range; w <= range; ++w) {
            // An atom and its own image: each pair once, by the first nonzero shift's sign.
            if (i == j && (u < 0 || (u == 0 && (v < 0 || (v == 0 && w <= 0))))) continue;
            Point3 image = sum(sum(sum(b.position, cell[0], u), cell[1], v), cell[2], w);
            const Point3 from_i_to_j = sum(image, a.position, -1.0);
            if (norm(from_i_to_j) < reach && !bonded(i, j, from_i_to_j)) ++missing;
          }
        }
      }
    }
  }
  return missing;
}

}  // namespace nerovix
