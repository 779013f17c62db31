// The Voronoi neighbours of grid lattices whose cells are known.
#include <gtest/gtest.h>

#include <cmath>

#include "topology/grid_neighbours.h"

using namespace nerovix;

// Checks each Voronoi cell in two ways: the number of facets gives its shape, and the pyramids
// from the facets to the centre must fill the volume spanned by the three steps. A missing facet
// or a wrong area breaks the sum.
TEST(GridNeighbours, FacetsOfKnownCellsTileTheirVolume) {
  struct Case {
    const char* lattice;
    std::array<Point3, 3> steps;
    std::size_t facets;
    double volume;
  };
  const double s3 = std::sqrt(3.0);
  const Case cases[] = {
      {"cubic: the six faces", {Point3{0.1, 0, 0}, Point3{0, 0.1, 0}, Point3{0, 0, 0.1}}, 6, 1e-3},
      {"orthorhombic", {Point3{0.1, 0, 0}, Point3{0, 0.2, 0}, Point3{0, 0, 0.15}}, 6, 0.003},
      {"fcc: the rhombic dodecahedron", {Point3{0, 0.5, 0.5}, Point3{0.5, 0, 0.5}, Point3{0.5, 0.5, 0}}, 12, 0.25},
      {"bcc: the truncated octahedron", {Point3{-0.5, 0.5, 0.5}, Point3{0.5, -0.5, 0.5}, Point3{0.5, 0.5, -0.5}}, 14,
       0.5},
      {"hexagonal: the hexagonal prism", {Point3{1, 0, 0}, Point3{-0.5, s3 / 2, 0}, Point3{0, 0, 1.6}}, 8, 1.6 * s3 / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lattice);
    const std::vector<GridNeighbour> neighbours = grid_neighbours(c.steps);
    std::size_t facets = 0;
    double pyramids = 0;  // each facet's pyramid to the centre: area × (distance / 2) / 3
    for (const GridNeighbour& n : neighbours) {
      // Entries with a zero factor are neighbours that share no facet.
      if (n.flux_factor == 0) continue;
      ++facets;
      // The factor is area over distance. Cubic case: 0.01 / 0.1 = 0.1, a pyramid of 0.1 × 0.01 /
      // 6, and six make 1e-3.
      pyramids += n.flux_factor * n.distance * n.distance / 6;
    }
    EXPECT_EQ(facets, c.facets);
    EXPECT_NEAR(pyramids, c.volume, 1e-9 * c.volume);
    // Facets first; then the rest of the 26 around the point.
    EXPECT_GT(neighbours.front().flux_factor, 0.0);
    EXPECT_GE(neighbours.size(), 26u);
  }
}
