// The XSF stage inside the viewing stages, on small projects of each
// structure written to disk, read back by ASE.
#include "run/xsf_stage.h"

#include <gtest/gtest.h>

#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "support/topology_output.h"
#include "support/xsf_read_back.h"
#include "volume_project.h"

using namespace nerovix;
using namespace nerovix::testing::volume_project;
using nerovix::testing::failure_of;
using nerovix::testing::read_back_xsf;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;
using nerovix::testing::xsf_grid_header;

namespace {

using Triple = std::array<double, 3>;

// Multiplies each coordinate by the same factor on its own, so the results can be compared exactly
// with the numbers read back.
Triple angstrom(double x_bohr, double y_bohr, double z_bohr) {
  return {x_bohr * bohr_to_ang, y_bohr * bohr_to_ang, z_bohr * bohr_to_ang};
}

// The MgO slab's output with a third lattice row: the same atoms as a crystal.
std::string crystal_output() {
  // The fixture lists two lattice rows, which makes it a slab. The third goes directly after the
  // second, found by its full text; if the fixture's spacing changes, the search no longer finds
  // it.
  std::string text = read_file(fixtures + "trho.out");
  const std::string second = "          0.0000E+00  5.6290E+00  0.0000E+00\n";
  text.insert(text.find(second) + second.size(), "          0.0000E+00  0.0000E+00  7.9608E+00\n");
  return text;
}

// The lambda may hold file by reference because view_with calls it before returning.
void view_with_xsf(const std::string& project, const std::string& slices, const std::string& file) {
  view_with(project, slices, [&](ViewingServices& services) { services.xsf_file = file; });
}

}  // namespace

// The same grid is written under three structures; what changes is the periodicity, the atoms and
// the cell, while the values and the grid header must stay the same.
TEST(XsfStage, AseReadsTheVolumeAndTheStructureTheTopologyOutputStates) {
  // The heights of the fixture outputs: -3.779 and 3.779 bohr.
  const double z_origin = -3.779 * bohr_to_ang;
  // Written as 20 steps of a twentieth of the range, not as the plain range, because the checks
  // below compare doubles exactly and the order of operations decides the last digit.
  const double z_span = 20 * ((3.779 - -3.779) / 20) * bohr_to_ang;
  // The slab has no third lattice vector, so its cell takes the height of the volume, z_span; the
  // crystal keeps its own 7.9608 bohr.
  const struct {
    const char* name;
    std::string topology_output;
    std::array<bool, 3> pbc;
    std::vector<long long> numbers;
    std::vector<Triple> positions;
    std::array<Triple, 3> cell;  // unused for a molecule
  } cases[] = {
      {"slab",
       read_file(fixtures + "trho.out"),
       {true, true, false},
       {12, 8, 8},
       {angstrom(0, 0, 0), angstrom(2.8145, 2.8145, 0), angstrom(0, 0, 3.9804)},
       {angstrom(5.629, 0, 0), angstrom(0, 5.629, 0), Triple{0.0, 0.0, z_span}}},
      {"crystal",
       crystal_output(),
       {true, true, true},
       {12, 8, 8},
       {angstrom(0, 0, 0), angstrom(2.8145, 2.8145, 0), angstrom(0, 0, 3.9804)},
       {angstrom(5.629, 0, 0), angstrom(0, 5.629, 0), angstrom(0, 0, 7.9608)}},
      {"molecule",
       nerovix::testing::small_molecule().text(),
       {false, false, false},
       {6, 8, 1, 7},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir project, out;
    write_project(project, 5, c.topology_output);
    const std::string file = out.path() + "/rho.xsf";
    view_with_xsf(project.path(), "20", file);

    const auto back = read_back_xsf(file);
    ASSERT_TRUE(back.read);
    // x along a grid row (3 values), y across rows (2), z through the slices.
    ASSERT_EQ(back.shape, (std::vector<long long>{3, 2, 21}));
    // In the data read back z runs fastest, then y, then x. For x = 2, y = 1, z = 3 the index is
    // (2 * 2 + 1) * 21 + 3 = 108, which must hold the value of slice 15, row 1, column 2.
    for (long long x = 0; x < 3; ++x) {
      for (long long y = 0; y < 2; ++y) {
        for (long long z = 0; z < 21; ++z) {
          EXPECT_EQ(back.data[static_cast<std::size_t>((x * 2 + y) * 21 + z)], grid_value(5 * z, y, x))
              << x << " " << y << " " << z;
        }
      }
    }
    EXPECT_EQ(back.pbc, c.pbc);
    EXPECT_EQ(back.numbers, c.numbers);
    // The molecule's case lists no positions, so just its atomic numbers are compared.
    if (!c.positions.empty()) {
      EXPECT_EQ(back.positions, c.positions);
    }
    // A molecule has no cell to compare.
    if (c.pbc[0]) {
      EXPECT_EQ(back.cell, c.cell);
    }

    // The plot window of the fixtures: x and y from -5 Å by 0.1 Å, 3 and 2
    // points; the general grid spans from the first point to the last.
    const std::string text = read_file(file);
    const auto header = xsf_grid_header(text);
    EXPECT_EQ(header.name, "SURFRHOO");
    EXPECT_EQ(header.counts, (std::array<long long, 3>{3, 2, 21}));
    EXPECT_EQ(header.origin, (Triple{-5.0, -5.0, z_origin}));
    // Three points have two steps between them, so the span is 2 * 0.1 and not 3 * 0.1.
    EXPECT_EQ(header.spans[0], (Triple{2 * 0.1, 0.0, 0.0}));
    EXPECT_EQ(header.spans[1], (Triple{0.0, 1 * 0.1, 0.0}));
    EXPECT_EQ(header.spans[2], (Triple{0.0, 0.0, z_span}));
    // rfind with position 0 can match only at the start, so this tests that the file begins with
    // the line.
    EXPECT_EQ(text.rfind("# nerovix-viewer " NEROVIX_VERSION ": project " + project.path() + ", SURFRHOO, 20 slices", 0),
              0u)
        << text.substr(0, 200);
  }
}

// The project holds all 101 planes, but a view of 20 slices reads every fifth one and never meets
// the spoilt slice001. That view writes the good file; the view of 100 slices reads slice001 and
// must fail.
TEST(XsfStage, UnevenSlicesAreRefusedAndTheOldFileKept) {
  TempDir project, out;
  write_project(project, 1);
  // An even slice001 would lie at -3.704 bohr; -3.693 is 0.011 off, where a whole step is about
  // 0.076.
  project.write("slice001/pl2d.out", " MAP RUN\n" + window_block("-3.693E+00"));
  const std::string file = out.path() + "/v.xsf";
  view_with_xsf(project.path(), "20", file);
  const std::string before = read_file(file);
  const std::string message = failure_of([&] { view_with_xsf(project.path(), "100", file); });
  EXPECT_EQ(message.rfind(project.path() + "/slice001/pl2d.out, line 4: the slices are not evenly spaced, so they "
                                           "make no XSF file",
                          0),
            0u)
      << message;
  EXPECT_EQ(read_file(file), before);
  // The file's name standing alone shows that the failed run left no partial file beside it.
  EXPECT_EQ(nerovix::testing::names_in(out.path()), (std::vector<std::string>{"v.xsf"}));
}

// The spans are in Å already, while lattice vectors come in bohr and are converted. Directions
// without a lattice vector are filled from the spans, so one vector gives a polymer and two a
// slab.
TEST(XsfStage, TheCellOfEachLatticeHoldsTheVolume) {
  const std::array<Point3, 3> spans = {Point3{1, 0, 0}, Point3{0, 2, 0}, Point3{0, 0, 3}};
  const XsfCell molecule = xsf_cell({}, spans);
  EXPECT_EQ(molecule.structure, XsfStructure::molecule);
  const XsfCell polymer = xsf_cell({Point3{1 / bohr_to_ang, 0, 0}}, spans);
  EXPECT_EQ(polymer.structure, XsfStructure::polymer);
  // Repeats the conversion instead of stating 1.0, because dividing and multiplying back may not
  // give exactly 1.
  EXPECT_EQ(polymer.primitive_vectors[0].x, 1 / bohr_to_ang * bohr_to_ang);
  EXPECT_EQ(polymer.primitive_vectors[1].y, 2.0);
  EXPECT_EQ(polymer.primitive_vectors[2].z, 3.0);
  const XsfCell slab = xsf_cell({Point3{4, 0, 0}, Point3{0, 4, 0}}, spans);
  EXPECT_EQ(slab.structure, XsfStructure::slab);
  EXPECT_EQ(slab.primitive_vectors[1].y, 4 * bohr_to_ang);
  EXPECT_EQ(slab.primitive_vectors[2].z, 3.0);
}
