#pragma once
// The neighbours of a grid point that the basin partition looks at: the 26
// around it, and the points whose Voronoi cells share a facet with its own
// (for leaning axes some lie two steps away). The facet areas give the
// density's flux through each facet, which is what keeps the partition free
// of the grid's directions.

#include <array>
#include <vector>

#include "readers/critical_point_tables.h"

namespace nerovix {

struct GridNeighbour {
  std::array<int, 3> offset{};  // grid steps along each axis
  double distance = 0.0;        // bohr
  // Facet area over distance (bohr): the weight of the density difference
  // in the flux towards this neighbour; 0 for one that shares no facet.
  double flux_factor = 0.0;
};

// The neighbours of the lattice spanned by `steps` (bohr), those that share
// a Voronoi facet first. Fails (Failure) for steps that span no volume.
std::vector<GridNeighbour> grid_neighbours(const std::array<Point3, 3>& steps);

}  // namespace nerovix
