// Volume files that ASE writes, read back: the cube and VASP readers against
// a writer nobody here wrote.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/volume_file.h"
#include "readers/plot_window.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::run_program;
using nerovix::testing::TempDir;

namespace {

constexpr double bohr3 = bohr_to_ang * bohr_to_ang * bohr_to_ang;
const Point3 cell[3] = {{4.0, 0.0, 0.0}, {1.0, 3.5, 0.0}, {0.5, 0.25, 3.0}};  // Å
constexpr long long counts[3] = {5, 6, 7};

double written(long long i, long long j, long long k) { return 1.0 + i + 10.0 * j + 100.0 * k; }

void expect_near_point(const Point3& a, const Point3& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST(AseVolumes, CubeAndVaspFilesReadBackWithTheirGridAtomsAndValues) {
  TempDir dir;
  const auto wrote = run_program("/usr/bin/python3", {NEROVIX_SOURCE_DIR "/tests/formats/write_ase_volumes.py", dir.path()});
  ASSERT_EQ(wrote.exit_status, 0) << wrote.err;

  const Volume cube = read_volume_file(dir.path() + "/cell.cube");
  const Volume chgcar = read_volume_file(dir.path() + "/CHGCAR");
  const Volume chg = read_volume_file(dir.path() + "/CHG");
  EXPECT_FALSE(cube.periodic);
  EXPECT_FALSE(cube.orthogonal());
  EXPECT_TRUE(chgcar.periodic);
  expect_near_point(cube.origin, {0.5 / bohr_to_ang, -0.25 / bohr_to_ang, 1.0 / bohr_to_ang}, 1e-5);
  for (const Volume* v : {&cube, &chgcar, &chg}) {
    SCOPED_TRACE(v->file);
    EXPECT_EQ(v->counts, (std::array<long long, 3>{5, 6, 7}));
    for (std::size_t a = 0; a < 3; ++a) {
      // ASE's grids have no end points, in cube files too: a step is the cell over the count.
      const double over = 1.0 / (static_cast<double>(counts[a]) * bohr_to_ang);
      expect_near_point(v->steps[a], {cell[a].x * over, cell[a].y * over, cell[a].z * over}, 1e-5);
    }
    ASSERT_EQ(v->atoms.size(), 2u);
    EXPECT_EQ(v->atoms[0].atomic_number, 12);
    EXPECT_EQ(v->atoms[1].atomic_number, 8);
    // Fractional (0.5, 0.25, 0.75) of the cell.
    const Point3 oxygen{(0.5 * 4.0 + 0.25 * 1.0 + 0.75 * 0.5) / bohr_to_ang, (0.25 * 3.5 + 0.75 * 0.25) / bohr_to_ang,
                        0.75 * 3.0 / bohr_to_ang};
    expect_near_point(v->atoms[1].position, oxygen, 1e-5);
  }
  for (long long k = 0; k < 7; ++k) {
    for (long long j = 0; j < 6; ++j) {
      for (long long i = 0; i < 5; ++i) {
        EXPECT_NEAR(cube.at(i, j, k), written(i, j, k), 1e-9 * written(i, j, k));
        // VASP files hold ρ V, V in Å³; read back in e/bohr³.
        EXPECT_NEAR(chgcar.at(i, j, k), written(i, j, k) * bohr3, 1e-9 * written(i, j, k));
        EXPECT_NEAR(chg.at(i, j, k), written(i, j, k) * bohr3, 1e-4 * written(i, j, k));  // 5 digits
      }
    }
  }
}
