/*
 * Builds the line segments of a unit cell and of the bonds between atoms. bonded_pairs finds bonds
 * from distances in Å, and bond_halves turns each pair into two coloured sticks in scene
 * coordinates, so every atom must carry both positions.
 */
#include "figures/scene/structure_overlay.h"

#include <cmath>
#include <set>

namespace nerovix {

namespace {

constexpr double bond_tolerance = 1.2;

Point3 plus(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 times(double k, const Point3& a) { return {k * a.x, k * a.y, k * a.z}; }

}  // namespace

std::vector<SceneSegment> cell_edges(const Point3& origin, const std::array<Point3, 3>& vectors,
                                     const std::function<Point3(const Point3&)>& place) {
  std::vector<SceneSegment> edges;
  // Along each vector, from the four corners the other two span.
  for (int along = 0; along < 3; ++along) {
    // The two other vectors in cyclic order: along 1 takes vectors 2 and 0. Three directions with
    // four corners each give the twelve edges.
    const Point3& u = vectors[static_cast<std::size_t>((along + 1) % 3)];
    const Point3& v = vectors[static_cast<std::size_t>((along + 2) % 3)];
    for (const double i : {0.0, 1.0}) {
      for (const double j : {0.0, 1.0}) {
        const Point3 start = plus(origin, plus(times(i, u), times(j, v)));
        // Both ends are summed in Å and then placed as points; placing the bare vector would go
        // wrong when `place` also shifts the origin.
        edges.push_back({place(start), place(plus(start, vectors[static_cast<std::size_t>(along)]))});
      }
    }
  }
  return edges;
}

bool is_metal(long long z) {
  // Hydrogen, the noble gases, the other non-metals and the metalloids.
  static const std::set<long long> not_metals{1,  2,  5,  6,  7,  8,  9,  10, 14, 15, 16, 17, 18,
                                              32, 33, 34, 35, 36, 51, 52, 53, 54, 85, 86};
  // Numbers outside 1 to 112 count as no metal, so their pairs still go to the distance test.
  return z >= 1 && z <= 112 && !not_metals.contains(z);
}

std::vector<std::array<std::size_t, 2>> bonded_pairs(const std::vector<BondAtom>& atoms) {
  std::vector<std::array<std::size_t, 2>> pairs;
  for (std::size_t a = 0; a < atoms.size(); ++a) {
    for (std::size_t b = a + 1; b < atoms.size(); ++b) {
      if (is_metal(atoms[a].element) && is_metal(atoms[b].element)) continue;
      const Point3 &p = atoms[a].angstrom, &q = atoms[b].angstrom;
      const double distance = std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
      const double reach = bond_tolerance * (element_style(atoms[a].element).covalent_radius +
                                             element_style(atoms[b].element).covalent_radius);
      // Radii of 0.7 and 0.6 Å reach 1.56 Å. The lower bound keeps atoms at one place from
      // bonding.
      if (distance > 1e-6 && distance < reach) pairs.push_back({a, b});
    }
  }
  return pairs;
}

std::vector<BondHalf> bond_halves(const std::vector<BondAtom>& atoms) {
  std::vector<BondHalf> halves;
  for (const auto& [a, b] : bonded_pairs(atoms)) {
    // The middle is taken in scene coordinates, unlike the distance test.
    const Point3 middle = times(0.5, plus(atoms[a].scene, atoms[b].scene));
    halves.push_back({atoms[a].scene, middle, element_style(atoms[a].element).colour, atoms[a].element});
    halves.push_back({atoms[b].scene, middle, element_style(atoms[b].element).colour, atoms[b].element});
  }
  return halves;
}

}  // namespace nerovix
