/*
 * Gives each density maximum the atom nearest to it and builds basin names from the result.
 * basin_owners measures every maximum against every atom through shortest_distance, which looks
 * across lattice images on periodic volumes, then judges from the grid spacing whether the maximum
 * is the atom's own. Owners come back in the order of the maxima, so one index serves both lists.
 */
#include "topology/basin_atoms.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/atom_symbol.h"

namespace nerovix {

namespace {

// The shortest distance between two points of a volume: over the images of
// the cell when the grid is one.
double shortest_distance(const Volume& volume, Point3 a, Point3 b) {
  const Point3 d{b.x - a.x, b.y - a.y, b.z - a.z};
  if (!volume.periodic) return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  std::array<Point3, 3> cell;
  for (int n = 0; n < 3; ++n) {
    const double c = double(volume.counts[n]);
    cell[n] = {volume.steps[n].x * c, volume.steps[n].y * c, volume.steps[n].z * c};
  }
  // Fractional coordinates by Cramer's rule.
  auto det = [](Point3 u, Point3 v, Point3 w) {
    return u.x * (v.y * w.z - v.z * w.y) - u.y * (v.x * w.z - v.z * w.x) + u.z * (v.x * w.y - v.y * w.x);
  };
  const double whole = det(cell[0], cell[1], cell[2]);
  std::array<double, 3> f{det(d, cell[1], cell[2]) / whole, det(cell[0], d, cell[2]) / whole,
                          det(cell[0], cell[1], d) / whole};
  // Brings each fraction into [-0.5, 0.5], so 0.9 becomes -0.1. In a skewed cell that image need
  // not be the nearest, hence the search over 27 shifts below.
  for (double& x : f) x -= std::round(x);
  double best = std::numeric_limits<double>::infinity();
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      for (int k = -1; k <= 1; ++k) {
        const double u = f[0] + i, v = f[1] + j, w = f[2] + k;
        const Point3 r{u * cell[0].x + v * cell[1].x + w * cell[2].x, u * cell[0].y + v * cell[1].y + w * cell[2].y,
                       u * cell[0].z + v * cell[1].z + w * cell[2].z};
        best = std::min(best, std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z));
      }
    }
  }
  return best;
}

double longest_step(const Volume& volume) {
  double longest = 0;
  for (const Point3& s : volume.steps) longest = std::max(longest, std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z));
  return longest;
}

}  // namespace

std::vector<BasinOwner> basin_owners(const Volume& volume, const std::vector<BasinMaximum>& maxima) {
  // The limit follows the longest of the three steps: steps of 0.1, 0.1 and 0.2 bohr give a reach
  // of 0.3 bohr.
  const double reach = 1.5 * longest_step(volume);
  std::vector<BasinOwner> owners;
  long long nna = 0;
  for (const BasinMaximum& maximum : maxima) {
    BasinOwner owner;
    owner.distance = std::numeric_limits<double>::infinity();
    for (std::size_t a = 0; a < volume.atoms.size(); ++a) {
      const double d = shortest_distance(volume, maximum.position, volume.atoms[a].position);
      // The strict comparison leaves a tie with the atom of lower index. Without atoms the index
      // stays -1 and the distance infinite, and the maximum is numbered as a non-nuclear one.
      if (d < owner.distance) {
        owner.distance = d;
        owner.atom = static_cast<long long>(a);
      }
    }
    owner.at_atom = owner.atom >= 0 && owner.distance <= reach;
    if (!owner.at_atom) owner.nna = ++nna;
    owners.push_back(owner);
  }
  return owners;
}

std::string atom_name(const Volume& volume, std::size_t atom) {
  return atom_symbol(volume.atoms[atom].atomic_number) + std::to_string(atom + 1);
}

std::string basin_name(const Volume& volume, const BasinOwner& owner) {
  // A non-nuclear owner also carries an atom index, so at_atom has to decide the name.
  if (owner.at_atom) return atom_name(volume, static_cast<std::size_t>(owner.atom));
  return "NNA" + std::to_string(owner.nna);
}

}  // namespace nerovix
