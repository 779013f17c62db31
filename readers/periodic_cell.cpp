/*
 * Converts a box grid to a periodic cell in place, and tests beforehand whether its faces suggest
 * that it is one.
 */
#include "readers/periodic_cell.h"

#include <algorithm>
#include <limits>

namespace nerovix {

void read_as_periodic_cell(Volume& volume) {
  if (volume.periodic) return;
  std::array<Point3, 3> lattice;
  for (std::size_t a = 0; a < 3; ++a) {
    const double n = static_cast<double>(volume.counts[a]);
    // The lattice vector spans n steps, not n - 1, because the end point is the next cell's first:
    // 40 points 0.25 apart give 10.
    lattice[a] = {volume.steps[a].x * n, volume.steps[a].y * n, volume.steps[a].z * n};
  }
  volume.lattice = lattice;
  volume.structure = StructureKind::crystal;
  volume.periodic = true;
}

bool faces_hold_density(const Volume& volume) {
  if (volume.periodic || volume.values.empty()) return false;
  const auto [lowest, highest] = std::minmax_element(volume.values.begin(), volume.values.end());
  double highest_face = -std::numeric_limits<double>::infinity();
  const auto [n0, n1, n2] = volume.counts;
  for (long long k = 0; k < n2; ++k) {
    for (long long j = 0; j < n1; ++j) {
      const bool side = k == 0 || k == n2 - 1 || j == 0 || j == n1 - 1;
      // Rows inside the box touch a face only at their two ends, so i jumps from 0 to n0 - 1. With
      // a single point that jump would be zero and never end, hence the step of 1.
      for (long long i = 0; i < n0; i += (side || n0 < 2) ? 1 : n0 - 1) {
        highest_face = std::max(highest_face, volume.at(i, j, k));
      }
    }
  }
  return highest_face > *lowest + 0.1 * (*highest - *lowest);
}

std::string periodic_advice(const std::string& name) {
  return name + ": its faces hold density well above its lowest value, as a crystal's cell written as a box does "
                "(Quantum ESPRESSO, GPAW, ASE and CP2K write cubes so); if it is one periodic cell, view it with "
                "--periodic";
}

}  // namespace nerovix
