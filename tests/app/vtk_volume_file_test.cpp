// VTK files as volume files of `view`: our own --vti and --vts read back to
// the volume they were written from (a box, a periodic cell, a leaning
// hexagonal cell), and a file VTK wrote viewed end to end, its --cube
// holding what VTK reads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "base/length_units.h"
#include "formats/volume_file.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/vtk_volume_back.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

using Triple = std::array<double, 3>;

std::vector<std::string> view_of(const std::string& file, std::vector<std::string> more) {
  std::vector<std::string> arguments = {"view", file, "--isosurfaces", "2", "--opacity", "0.5", "--min", "0.9",
                                        "--max", "1.1", "--no-show"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

double wave(int a, int b, int c, const std::array<int, 3>& n) {
  return 1 + 0.5 * std::cos(2 * M_PI * a / n[0]) * std::sin(2 * M_PI * (b + 0.5) / n[1]) +
         0.25 * std::cos(2 * M_PI * c / n[2]);
}

// A crystal's XSF grid of n points a cell along `cell` (Å), closed as XSF
// grids are: the end planes repeat the first.
std::string crystal_xsf(const std::array<Triple, 3>& cell, const std::array<int, 3>& n) {
  std::ostringstream xsf;
  xsf << std::setprecision(17) << "CRYSTAL\nPRIMVEC\n";
  for (const Triple& v : cell) xsf << " " << v[0] << " " << v[1] << " " << v[2] << "\n";
  xsf << "PRIMCOORD\n 1 1\n 12 0.0 0.0 0.0\nBEGIN_BLOCK_DATAGRID_3D\n cell\n BEGIN_DATAGRID_3D_cell\n " << n[0] + 1
      << " " << n[1] + 1 << " " << n[2] + 1 << "\n 0.5 -0.25 1.0\n";
  for (const Triple& v : cell) xsf << " " << v[0] << " " << v[1] << " " << v[2] << "\n";
  for (int k = 0; k <= n[2]; ++k) {
    for (int j = 0; j <= n[1]; ++j) {
      for (int i = 0; i <= n[0]; ++i) xsf << " " << wave(i % n[0], j % n[1], k % n[2], n);
      xsf << "\n";
    }
  }
  xsf << " END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n";
  return xsf.str();
}

// A molecule's box as a cube file (bohr), every digit written.
std::string box_cube() {
  std::ostringstream cube;
  cube << std::setprecision(17) << "a box\nfor a test\n 1 -1.5 0.25 2.0\n 5 0.3 0 0\n 4 0 0.4 0\n 3 0 0 0.5\n"
       << " 8 8.0 0.1 0.2 0.3\n";
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int k = 0; k < 3; ++k) cube << " " << wave(i, j, k, {5, 4, 3}) << (k == 2 ? "\n" : "");
    }
  }
  return cube.str();
}

void expect_near(const Point3& p, const Point3& q, const std::string& what) {
  const double scale = 1e-12 * std::max({1.0, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
  EXPECT_NEAR(p.x, q.x, scale) << what;
  EXPECT_NEAR(p.y, q.y, scale) << what;
  EXPECT_NEAR(p.z, q.z, scale) << what;
}

// What a VTK file can hold of a volume (not its atoms): the grid, the frame,
// the periodicity, the values and what they are.
void expect_same_volume(const Volume& back, const Volume& original) {
  EXPECT_EQ(back.counts, original.counts) << back.file;
  EXPECT_EQ(back.periodic, original.periodic) << back.file;
  EXPECT_EQ(back.values, original.values) << back.file;
  EXPECT_EQ(back.quantity, original.quantity) << back.file;
  EXPECT_EQ(back.value_label, original.value_label) << back.file;
  expect_near(back.origin, original.origin, back.file + " origin");
  for (std::size_t a = 0; a < 3; ++a) expect_near(back.steps[a], original.steps[a], back.file + " step " + std::to_string(a));
  ASSERT_EQ(back.lattice.has_value(), original.periodic) << back.file;
  if (original.periodic) {
    for (std::size_t a = 0; a < 3; ++a) expect_near((*back.lattice)[a], (*original.lattice)[a], back.file + " lattice");
  }
}

}  // namespace

TEST(VtkVolumeFile, OurVtiAndVtsReadBackAsTheVolumeTheyWereWrittenFrom) {
  const double half_root3 = std::sqrt(3.0) / 2;
  const struct {
    std::string name;
    std::string text;
    std::vector<std::string> written;  // the forms the volume goes out as
  } cases[] = {
      {"box.cube", box_cube(), {"--vti", "--vts"}},
      {"cell.xsf", crystal_xsf({Triple{2.0, 0, 0}, Triple{0, 3.0, 0}, Triple{0, 0, 2.5}}, {6, 5, 4}), {"--vti", "--vts"}},
      // Hexagonal: its axes lean, so only a structured grid holds it.
      {"hexagonal.xsf", crystal_xsf({Triple{2.5, 0, 0}, Triple{-1.25, 2.5 * half_root3, 0}, Triple{0, 0, 4.0}}, {6, 6, 5}),
       {"--vts"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string source = dir.write(c.name, c.text);
    const Volume original = read_volume_file(source);
    EXPECT_EQ(original.periodic, c.name != "box.cube");
    for (const std::string& option : c.written) {
      const std::string file = dir.path() + "/back" + (option == "--vti" ? ".vti" : ".vts");
      const auto result = run_program(viewer_program(), view_of(source, {option, file}));
      ASSERT_EQ(result.exit_status, 0) << result.err;
      expect_same_volume(read_volume_file(file), original);
    }
  }
}

TEST(VtkVolumeFile, AFileVtkWroteIsViewedEndToEndAsVtkReadsIt) {
  TempDir dir;
  const std::vector<std::string> files = write_vtk_volume_files(dir.path(), false);
  ASSERT_FALSE(files.empty());
  const struct {
    std::string file;
    std::string array;  // --field, or none for the active scalars
  } cases[] = {{dir.path() + "/appended_raw_zlib.vti", ""},
               {dir.path() + "/binary.vts", "first"},
               {dir.path() + "/leaning.vti", "index"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string cube = dir.path() + "/out.cube";
    std::vector<std::string> more = {"--cube", cube};
    if (!c.array.empty()) more.insert(more.end(), {"--field", c.array});
    const auto result = run_program(viewer_program(), view_of(c.file, more));
    ASSERT_EQ(result.exit_status, 0) << result.err;
    expect_volume_as_vtk_reads(read_volume_file(cube), read_back_vtk_volume(c.file, c.array));
  }
  // A name the file does not hold: refused, naming the arrays it holds.
  const auto refused = run_program(viewer_program(), view_of(files.front(), {"--field", "elf", "--cube", dir.path() + "/no.cube"}));
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find(files.front() + ", line 9: PointData: holds no point array named elf (--field); it holds "
                                             "first, rho, index"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/no.cube"));
}
