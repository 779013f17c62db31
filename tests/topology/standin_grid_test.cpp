// The grid search against exact critical points: the stand-in's
// promolecular density, whose critical points it finds analytically, sampled
// on a grid and read back through the volume readers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formats/cube_format.h"
#include "formats/xsf_format.h"
#include "base/text_lines.h"
#include "tools/critical_point_search.h"
#include "tools/density_grid.h"
#include "tools/promolecule.h"
#include "topology/critical_point_search.h"

using namespace nerovix;

namespace {

standin::Structure example(const std::string& name) {
  const std::string file = NEROVIX_SOURCE_DIR "/examples/" + name + "/fort.9";
  return standin::parse_structure(read_text_file(file), file);
}

CriticalPointKind kind_of(standin::CriticalKind kind) {
  switch (kind) {
    case standin::CriticalKind::nucleus: return CriticalPointKind::nucleus;
    case standin::CriticalKind::bond: return CriticalPointKind::bond;
    case standin::CriticalKind::ring: return CriticalPointKind::ring;
    case standin::CriticalKind::cage: return CriticalPointKind::cage;
  }
  return CriticalPointKind::nucleus;
}

// The distance from a to b, over the lattice images when a lattice is given.
double distance(const Point3& a, const standin::Vec3& b, const standin::Structure& s) {
  standin::Vec3 d{a.x - b.x, a.y - b.y, a.z - b.z};
  if (s.lattice) {
    standin::Vec3 f = standin::fractional_of(*s.lattice, d);
    for (int i = 0; i < 3; ++i) f[i] -= std::round(f[i]);
    d = f.x * (*s.lattice)[0] + f.y * (*s.lattice)[1] + f.z * (*s.lattice)[2];
  }
  return standin::norm(d);
}

struct Comparison {
  std::size_t exact = 0;
  std::size_t found = 0;
  std::size_t unmatched = 0;
  double worst = 0.0;
};

// Pairs every exact point with the nearest grid point of its kind, which
// must lie within `tolerance` bohr.
Comparison compare(const std::vector<standin::CriticalPoint>& exact, const GridTopology& grid, const standin::Structure& s,
                   double tolerance = 0.01) {
  Comparison c;
  c.exact = exact.size();
  c.found = grid.points.size();
  for (const auto& e : exact) {
    double nearest = 1e300;
    for (const auto& g : grid.points) {
      if (g.kind == kind_of(e.kind)) nearest = std::min(nearest, distance(g.position, e.position, s));
    }
    if (nearest > tolerance) {
      ++c.unmatched;
      ADD_FAILURE() << standin::signature_of(e.kind) << " at " << e.position.x << " " << e.position.y << " "
                    << e.position.z << ": nearest grid point of its kind " << nearest << " bohr away";
    }
    c.worst = std::max(c.worst, nearest);
  }
  return c;
}

}  // namespace

TEST(StandInGrid, MoleculesOnACubeGridGiveEveryExactPointAndNoOther) {
  struct Case {
    std::string name;
    double spacing;    // bohr
    double tolerance;  // bohr
  };
  // 0.1 bohr, as quantum chemistry codes write for analysis, and coarse
  // grids, where the points must all be there still, less exactly placed.
  const Case cases[] = {{"water", 0.1, 0.01}, {"benzene", 0.1, 0.01}, {"water", 0.25, 0.03}, {"benzene", 0.3, 0.03}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " at " + std::to_string(c.spacing));
    const standin::Structure s = example(c.name);
    const standin::Promolecule promolecule(s, standin::search_box(s)[0], standin::search_box(s)[1]);
    const auto exact = standin::find_critical_points(promolecule);
    const Volume volume = read_cube(standin::density_cube_text(s, c.spacing, 4.0), c.name + ".cube");
    const GridTopology grid = find_critical_points(volume);
    const Comparison found = compare(exact, grid, s, c.tolerance);
    EXPECT_EQ(found.unmatched, 0u);
    EXPECT_EQ(found.found, found.exact);
    EXPECT_TRUE(grid.morse.holds()) << grid.morse.sum();
  }
}

TEST(StandInGrid, RockSaltCellsAsPeriodicGridsGiveEveryPointOnceAndMorseSumZero) {
  // The cubic cell of 8 atoms, and the skewed primitive cell of 2 (its
  // axes 60° apart), which holds a quarter of every kind of point.
  const standin::Structure primitive = standin::parse_structure(
      "TITLE MgO primitive cell\nUNITS ANGSTROM\nLATTICE\n 0 2.106 2.106\n 2.106 0 2.106\n 2.106 2.106 0\n"
      "ATOMS\n 12 0 0 0\n 8 2.106 2.106 2.106\nEND\n",
      "primitive");
  struct Case {
    standin::Structure structure;
    std::array<long long, 4> counts;
  };
  const Case cases[] = {{example("mgo"), {8, 48, 48, 8}}, {primitive, {2, 12, 12, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.structure.title);
    const standin::Structure& s = c.structure;
    const standin::Promolecule promolecule(s, standin::search_box(s)[0], standin::search_box(s)[1]);
    const auto exact = standin::find_critical_points(promolecule);
    const Volume volume = read_xsf(standin::density_xsf_text(s, 0.1), "mgo.xsf");
    ASSERT_TRUE(volume.periodic);
    const GridTopology grid = find_critical_points(volume);
    const Comparison found = compare(exact, grid, s);
    EXPECT_EQ(found.unmatched, 0u);
    EXPECT_EQ(found.found, found.exact);
    EXPECT_EQ((std::array<long long, 4>{grid.morse.nuclei, grid.morse.bonds, grid.morse.rings, grid.morse.cages}), c.counts);
    EXPECT_EQ(grid.morse.sum(), 0);
    EXPECT_TRUE(grid.morse.holds());
  }
}
