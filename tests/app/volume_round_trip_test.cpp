// Our writers to our readers: a volume file viewed with --cube and --xsf
// gives files that read back as the volume the viewer read, its counts,
// frame, periodicity, atoms and values to the digits the files hold.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "formats/cube_format.h"
#include "formats/vasp_format.h"
#include "formats/volume_file.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::run_program;
using nerovix::testing::TempDir;
using nerovix::testing::viewer_program;

namespace {

// Values of both signs with every digit of a double.
double awkward(long long i, long long j, long long k) {
  return std::sin(1.7 * static_cast<double>(i) + 0.3) * std::cos(0.9 * static_cast<double>(j) - 1.1 * static_cast<double>(k)) / 3.0;
}

// A molecule's box as a cube file, in bohr.
void write_box_cube(const std::string& file) {
  CubeVolume cube;
  cube.comment1 = "a molecule's box";
  cube.comment2 = "for the round trip";
  cube.origin = {-3.25, -2.5, -4.0 / 3.0};
  cube.counts = {5, 4, 6};
  cube.steps = {Point3{0.4, 0, 0}, Point3{0, 0.35, 0}, Point3{0, 0, 0.3}};
  cube.atoms = {{8, {0.1, 0.2, 0.3}}, {1, {1.4, 0.2, -0.7}}, {1, {-1.4, 0.2, -0.7}}};
  std::vector<double> values;
  for (long long i = 0; i < 5 * 4 * 6; ++i) values.push_back(awkward(i % 5, i / 5 % 4, i / 20));
  cube.values = values;
  write_cube_file(file, cube);
}

// A crystal's cell along `steps` (bohr) as a CHGCAR.
void write_cell_chgcar(const std::string& file, std::array<Point3, 3> steps) {
  Volume cell;
  cell.file = file;
  cell.title = "a crystal's cell";
  cell.structure = StructureKind::crystal;
  cell.periodic = true;
  cell.counts = {4, 5, 6};
  cell.steps = steps;
  cell.atoms = {{12, {0.2, 0.1, 0.0}}, {8, {2.1, 1.9, 2.3}}};
  for (long long k = 0; k < 6; ++k) {
    for (long long j = 0; j < 5; ++j) {
      for (long long i = 0; i < 4; ++i) cell.values.push_back(1.0 + awkward(i, j, k));
    }
  }
  write_chgcar_file(file, cell);
}

void expect_near_point(const Point3& a, const Point3& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// `tolerance` (bohr) for lengths that went through Å; the values are
// written with every digit, so they are the same doubles.
void expect_same_volume(const Volume& read, const Volume& shown, double tolerance) {
  EXPECT_EQ(read.counts, shown.counts);
  EXPECT_EQ(read.periodic, shown.periodic);
  EXPECT_EQ(read.structure, shown.structure);
  expect_near_point(read.origin, shown.origin, tolerance);
  for (std::size_t a = 0; a < 3; ++a) expect_near_point(read.steps[a], shown.steps[a], tolerance);
  ASSERT_EQ(read.lattice.has_value(), shown.lattice.has_value());
  if (shown.lattice) {
    for (std::size_t a = 0; a < 3; ++a) expect_near_point((*read.lattice)[a], (*shown.lattice)[a], tolerance);
  }
  ASSERT_EQ(read.atoms.size(), shown.atoms.size());
  for (std::size_t n = 0; n < shown.atoms.size(); ++n) {
    EXPECT_EQ(read.atoms[n].atomic_number, shown.atoms[n].atomic_number);
    expect_near_point(read.atoms[n].position, shown.atoms[n].position, tolerance);
  }
  EXPECT_EQ(read.values, shown.values);
}

}  // namespace

TEST(VolumeRoundTrip, CubeAndXsfFilesWrittenReadBackAsTheVolumeShown) {
  TempDir dir;
  const std::string d = dir.path() + "/";
  write_box_cube(d + "box.cube");
  write_cell_chgcar(d + "cell.CHGCAR", {Point3{1.2, 0, 0}, Point3{0, 1.0, 0}, Point3{0, 0, 0.9}});
  write_cell_chgcar(d + "leaning.CHGCAR", {Point3{1.2, 0, 0}, Point3{0.6, 1.0, 0}, Point3{0.2, -0.3, 0.9}});
  const struct {
    const char* name;
    std::string shown;
    bool cube;  // a cube holds no cell: it is read back as one with --periodic
  } cases[] = {
      {"a molecule's box", d + "box.cube", true},
      {"a periodic cell", d + "cell.CHGCAR", true},
      {"a leaning cell", d + "leaning.CHGCAR", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cube = d + "out.cube", xsf = d + "out.xsf";
    std::vector<std::string> arguments = {"view", c.shown, "--isosurfaces", "2", "--opacity", "0.5", "--min", "0.1",
                                          "--max", "0.2", "--no-show", "--xsf", xsf};
    if (c.cube) arguments.insert(arguments.end(), {"--cube", cube});
    const auto run = run_program(viewer_program(), arguments);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const Volume shown = read_volume_file(c.shown);
    expect_same_volume(read_volume_file(xsf), shown, 1e-12);
    if (c.cube) {
      VolumeReading reading;
      reading.periodic = shown.periodic;
      expect_same_volume(read_volume_file(cube, reading), shown, 1e-12);
    }
  }
}
