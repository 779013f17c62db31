// --chgcar: the volume shown, after --subtract, as a CHGCAR, and what it
// refuses before anything is written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "formats/volume_file.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix::testing;

namespace {

const std::string helper = NEROVIX_SOURCE_DIR "/tests/app/volume_outputs.py";

ProgramResult view(const std::string& shown, const std::vector<std::string>& more) {
  std::vector<std::string> arguments = {"view", shown, "--isosurfaces", "2", "--opacity", "0.5", "--min", "0.1",
                                        "--max", "0.2", "--no-show"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return run_program(viewer_program(), arguments);
}

}  // namespace

// ρ(AB) − ρ(A) − ρ(B) of three CHGCARs ASE wrote, each with atoms of its
// own: the CHGCAR written is AB's cell and atoms with the difference of the
// three as the viewer reads them, to the eleven digits it holds.
TEST(ChgcarExport, TheDifferenceOfThreeChgcarsReadsBackAsTheDifference) {
  TempDir dir;
  const auto wrote = run_program("/usr/bin/python3", {helper, "write", dir.path()});
  ASSERT_EQ(wrote.exit_status, 0) << wrote.err;
  const std::string d = dir.path() + "/";
  const auto run = view(d + "CHGCAR_AB", {"--subtract", d + "CHGCAR_A", d + "CHGCAR_B", "--chgcar", d + "diff.vasp"});
  ASSERT_EQ(run.exit_status, 0) << run.err;

  const nerovix::Volume ab = nerovix::read_volume_file(d + "CHGCAR_AB");
  const nerovix::Volume a = nerovix::read_volume_file(d + "CHGCAR_A");
  const nerovix::Volume b = nerovix::read_volume_file(d + "CHGCAR_B");
  const nerovix::Volume diff = nerovix::read_volume_file(d + "diff.vasp");
  EXPECT_TRUE(diff.periodic);
  EXPECT_EQ(diff.counts, ab.counts);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(diff.steps[axis].x, ab.steps[axis].x, 1e-12);
    EXPECT_NEAR(diff.steps[axis].y, ab.steps[axis].y, 1e-12);
    EXPECT_NEAR(diff.steps[axis].z, ab.steps[axis].z, 1e-12);
  }
  ASSERT_EQ(diff.atoms.size(), ab.atoms.size());
  for (std::size_t n = 0; n < ab.atoms.size(); ++n) EXPECT_EQ(diff.atoms[n].atomic_number, ab.atoms[n].atomic_number);
  ASSERT_EQ(diff.values.size(), ab.values.size());
  for (std::size_t n = 0; n < ab.values.size(); ++n) {
    const double expected = ab.values[n] - a.values[n] - b.values[n];
    ASSERT_NEAR(diff.values[n], expected, 5e-11 * std::fabs(expected) + 1e-300) << "value " << n;
  }
}

// A box, a project and an input as the target are refused, naming what
// and why, and nothing is written.
TEST(ChgcarExport, ABoxAProjectAndAnInputAreRefusedAndNothingIsWritten) {
  TempDir dir, project;
  const auto wrote = run_program("/usr/bin/python3", {helper, "write", dir.path()});
  ASSERT_EQ(wrote.exit_status, 0) << wrote.err;
  const std::string d = dir.path() + "/";
  const std::string input = read_file(d + "CHGCAR_AB");
  struct Case {
    std::string shown, target;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {d + "ab.cube", d + "out.vasp", 1,
       d + "ab.cube: --chgcar cannot write it as a CHGCAR: its grid is a box with end points, and VASP's grids are one "
           "periodic cell"},
      {project.path(), d + "out.vasp", 2,
       "--chgcar writes one periodic cell, as VASP's grids are, and " + project.path() + " is a project directory"},
      {d + "CHGCAR_AB", d + "CHGCAR_AB", 2, "a file this run reads: an output never replaces an input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const auto refused = view(c.shown, {"--chgcar", c.target, "--html"});
    EXPECT_EQ(refused.exit_status, c.status) << refused.err;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(d + "out.vasp"));
    EXPECT_FALSE(std::filesystem::exists(c.shown + ".html"));
    EXPECT_EQ(read_file(d + "CHGCAR_AB"), input);
  }
}
