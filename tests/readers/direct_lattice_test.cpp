/*
 * Checks that the lattice reader finds the "DIRECT LATTICE" marker in an output text and collects
 * the number rows below it, so that the count of vectors tells crystal, slab, polymer and molecule
 * apart. Texts without a marker give no vectors, whereas a marker without a valid first row is a
 * failure.
 */
#include "readers/direct_lattice.h"

#include <gtest/gtest.h>

#include "support/failure_of.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::read_file;

namespace {

// Plain arrays compare with == and are printed by gtest when a case fails.
std::vector<std::array<double, 3>> components(const std::vector<Point3>& vectors) {
  std::vector<std::array<double, 3>> out;
  for (const Point3& v : vectors) out.push_back({v.x, v.y, v.z});
  return out;
}

}  // namespace

TEST(DirectLattice, TheRowsAfterTheMarkerGiveTheStructuresPeriodicity) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::array<double, 3>> vectors;
  } cases[] = {
      {"crystal", " DIRECT LATTICE VECTORS (BOHR)\n  7.96 0.0 0.0\n  0.0 7.96 0.0\n  0.0 0.0 7.96\n  1.0 2.0 3.0\n",
       {{7.96, 0.0, 0.0}, {0.0, 7.96, 0.0}, {0.0, 0.0, 7.96}}},
      {"slab, CRLF", " DIRECT LATTICE VECTORS COMPONENTS (BOHR)\r\n 5.6290E+00  0.0000E+00  0.0000E+00\r\n"
                     " 0.0000E+00  5.6290E+00  0.0000E+00\r\n\r\n N. OF ATOMS PER CELL 4\r\n",
       {{5.629, 0.0, 0.0}, {0.0, 5.629, 0.0}}},
      {"polymer at the end of the text", "title\n DIRECT LATTICE VECTORS (BOHR)\n -4.5 0.5 1e-3", {{-4.5, 0.5, 1e-3}}},
      {"molecule", " MOLECULE\n ATOM  SHEL    X(AU)\n", {}},
      {"only the first marker counts", " DIRECT LATTICE\n 1 0 0\n\n DIRECT LATTICE\n 2 0 0\n 0 2 0\n", {{1, 0, 0}}},
  };
  // The crystal's fourth row is numeric too, yet reading stops at three vectors. In the other
  // cases a blank line or the end of the text closes the list, with or without a final line feed.
  for (const auto& c : cases) {
    EXPECT_EQ(components(read_direct_lattice(c.text, "trho.out")), c.vectors) << c.name;
  }
}

TEST(DirectLattice, TheFixtureSlabHasTwoVectors) {
  const std::string text = read_file(NEROVIX_SOURCE_DIR "/tests/fixtures/trho.out");
  EXPECT_EQ(components(read_direct_lattice(text, "trho.out")),
            (std::vector<std::array<double, 3>>{{5.629, 0.0, 0.0}, {0.0, 5.629, 0.0}}));
}

TEST(DirectLattice, AMarkerWithoutRowsNamesTheLine) {
  for (const char* text : {"a\n DIRECT LATTICE VECTORS (BOHR)\n 1.0 2.0\n", "a\n DIRECT LATTICE VECTORS (BOHR)\n",
                           "a\n DIRECT LATTICE VECTORS (BOHR)\n 1.0 x 3.0\n"}) {
    EXPECT_EQ(failure_of([&] { read_direct_lattice(text, "trho/trho.out"); }),
              "trho/trho.out, line 3: a row of three lattice vector components was expected after \"DIRECT LATTICE\"")
        << text;
  }
}
