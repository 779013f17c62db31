// Valence densities, whose cores hold minima and whose maxima lie off the
// atoms: Quantum ESPRESSO's silicon, and a CHGCAR that ASE writes from a
// density with a minimum at its atom.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/volume_file.h"
#include "support/qe_density.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "topology/critical_point_search.h"
#include "topology/point_names.h"

using namespace nerovix;
using nerovix::testing::qe_silicon_density_xsf;
using nerovix::testing::run_program;
using nerovix::testing::TempDir;

namespace {

std::array<long long, 5> counts_of(const GridTopology& t) {
  return {t.morse.nuclei, t.morse.non_nuclear_maxima, t.morse.bonds, t.morse.rings, t.morse.cages};
}

// The distance from p to the nearest image of the atom.
double distance_to_atom(const Volume& volume, const Point3& p, std::size_t atom) {
  double nearest = 1e300;
  const Point3 a = volume.atoms[atom].position;
  for (int u = -1; u <= 1; ++u) {
    for (int v = -1; v <= 1; ++v) {
      for (int w = -1; w <= 1; ++w) {
        Point3 image = a;
        const int shift[3] = {u, v, w};
        for (std::size_t axis = 0; axis < 3; ++axis) {
          const double n = static_cast<double>(volume.counts[axis]) * shift[axis];
          image.x += n * volume.steps[axis].x, image.y += n * volume.steps[axis].y, image.z += n * volume.steps[axis].z;
        }
        nearest = std::min(nearest, std::hypot(p.x - image.x, p.y - image.y, p.z - image.z));
      }
    }
  }
  return nearest;
}

long long cages_at_atoms(const Volume& volume, const GridTopology& t) {
  long long found = 0;
  for (const auto& p : t.points) {
    if (p.kind != CriticalPointKind::cage) continue;
    for (std::size_t atom = 0; atom < volume.atoms.size(); ++atom) found += distance_to_atom(volume, p.position, atom) < 0.05;
  }
  return found;
}

}  // namespace

TEST(ValenceDensities, QuantumEspressoSiliconKeepsItsCoreCagesAndNamesItsMaxima) {
  const Volume volume = read_volume_file(qe_silicon_density_xsf());
  ASSERT_EQ(volume.atoms.size(), 2u);
  ASSERT_TRUE(volume.periodic);
  const GridTopology t = find_critical_points(volume);
  EXPECT_EQ(counts_of(t), (std::array<long long, 5>{0, 8, 16, 12, 4}));
  EXPECT_EQ(t.morse.sum(), 0);
  EXPECT_TRUE(t.morse.holds());
  EXPECT_EQ(t.atoms_without_maximum, (std::vector<long long>{0, 1}));
  EXPECT_EQ(cages_at_atoms(volume, t), 2);  // the minima at the two cores
  long long numbered = 0;
  for (const auto& p : t.points) {
    if (p.kind == CriticalPointKind::nucleus) {
      EXPECT_EQ(p.atom, -1);
      EXPECT_EQ(p.non_nuclear_maximum, numbered++);
      EXPECT_FALSE(p.at_cusp);
      EXPECT_GT(p.rho, 0.0);
    }
    if (p.kind == CriticalPointKind::bond) {
      // Every path ends at a maximum, and the names say which.
      for (std::size_t end = 0; end < 2; ++end) {
        EXPECT_EQ(p.bonded_atoms[end], -1);
        EXPECT_GE(p.bonded_maxima[end], 0);
        EXPECT_EQ(path_end_name(volume, p, end).substr(0, 3), "NNA");
      }
    }
    if (!p.at_cusp) {
      // A smooth density on a grid of 0.3 bohr: every point resolved, its
      // density to better than a percent.
      EXPECT_LT(p.errors.position, 0.1) << signature_of(p.kind);
      EXPECT_LT(p.errors.rho, 0.01 * p.rho) << signature_of(p.kind);
    }
  }
}

TEST(ValenceDensities, ACoreMinimumInACubeCellFromAseIsKept) {
  TempDir dir;
  const std::string chgcar = dir.path() + "/CHGCAR";
  // Debian's python3, the one its python3-ase serves.
  const auto written = run_program("/usr/bin/python3",
                                   {NEROVIX_SOURCE_DIR "/tests/support/core_minimum_chgcar.py", chgcar});
  ASSERT_EQ(written.exit_status, 0) << written.err;
  const Volume volume = read_volume_file(chgcar);
  const GridTopology t = find_critical_points(volume);
  EXPECT_EQ(cages_at_atoms(volume, t), 1);
  EXPECT_EQ(t.morse.nuclei, 0);
  EXPECT_GT(t.morse.non_nuclear_maxima, 0);
  EXPECT_TRUE(t.morse.holds()) << t.morse.sum();
  EXPECT_EQ(t.atoms_without_maximum, (std::vector<long long>{0}));
}
