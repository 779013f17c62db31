/*
 * Runs the built density_grid program as a separate process on the example fort.9 files and judges
 * it by exit status, error text and the grid files it leaves. Each output is read back through the
 * library's own cube or XSF reader, so program, writer and reader must agree. Every test writes
 * into its own TempDir.
 */
#include "tools/density_grid.h"

#include <gtest/gtest.h>

#include "formats/cube_format.h"
#include "formats/xsf_format.h"
#include "base/text_lines.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::run_program;
using nerovix::testing::TempDir;

namespace {

const std::string tool = NEROVIX_BINARY_DIR "/tools/density_grid";

std::string example(const std::string& name) { return NEROVIX_SOURCE_DIR "/examples/" + name + "/fort.9"; }

}  // namespace

TEST(DensityGrid, WritesACubeForAMoleculeAndAnXsfCellForACrystal) {
  TempDir dir;
  const auto cube = run_program(tool, {example("water"), dir.path() + "/water.cube", "0.25"});
  // Stops here on failure, since the reader below needs the file this run writes.
  ASSERT_EQ(cube.exit_status, 0) << cube.err;
  const Volume water = read_cube_file(dir.path() + "/water.cube");
  ASSERT_EQ(water.atoms.size(), 3u);
  EXPECT_EQ(water.atoms[0].atomic_number, 8);
  EXPECT_EQ(water.steps[0].x, 0.25);
  // 4 bohr beyond the atoms: x from −1.43 − 4 to 1.43 + 4 bohr.
  EXPECT_NEAR(water.origin.x, -0.7572 / 0.5291772083 - 4.0, 1e-9);
  // The far side may overshoot: 10.86 bohr over 0.25 is 43.4 steps, so at least 44 are needed.
  EXPECT_GE(water.origin.x + 0.25 * static_cast<double>(water.counts[0] - 1), 0.7572 / 0.5291772083 + 4.0 - 1e-9);

  const auto xsf = run_program(tool, {example("mgo"), dir.path() + "/mgo.xsf", "0.5"});
  ASSERT_EQ(xsf.exit_status, 0) << xsf.err;
  const Volume mgo = read_xsf_file(dir.path() + "/mgo.xsf");
  EXPECT_TRUE(mgo.periodic);
  EXPECT_EQ(mgo.atoms.size(), 8u);
  // Index 4 of 16 is thus a quarter along each axis, away from the nuclei.
  EXPECT_EQ(mgo.counts, (std::array<long long, 3>{16, 16, 16}));  // 7.96 bohr over 0.5
  // Rock salt's density is highest at the oxygen and magnesium nuclei.
  EXPECT_GT(mgo.at(0, 0, 0), mgo.at(4, 4, 4));
}

TEST(DensityGrid, BadArgumentsAndFilesFailWithTheirStatus) {
  TempDir dir;
  EXPECT_EQ(run_program(tool, {example("water")}).exit_status, 2);
  const auto missing = run_program(tool, {dir.path() + "/none", dir.path() + "/out.cube"});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.err.find(dir.path() + "/none"), std::string::npos);
  // Input and output are usable here, so only the negative step can cause the failure.
  EXPECT_EQ(run_program(tool, {example("water"), dir.path() + "/out.cube", "-1"}).exit_status, 1);
}
