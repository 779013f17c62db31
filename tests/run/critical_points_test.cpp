/*
 * Checks how CriticalPoints is built from a project directory and how its topology output is
 * picked from the trho directory. The stage tests write a trho.out into a temporary project and
 * build the stage from converted settings, a plot window and the open-shell flag. They then look
 * at the stage's tables or, for bad input, at the failure text with its file, line and field. The
 * window is that of the fixture's slices even for the generated molecule.
 */
#include "run/critical_points.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "readers/plot_window.h"
#include "base/failure.h"
#include "support/temp_dir.h"
#include "support/topology_output.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

const std::string fixtures = NEROVIX_SOURCE_DIR "/tests/fixtures/";

// The plot window of the fixture's slice outputs: x and y -5 to 5 by 0.1 Å.
Dimensoes fixture_window() {
  const std::string slice000 = read_file(fixtures + "pl2d_slice000.out");
  const std::string slice100 = read_file(fixtures + "pl2d_slice100.out");
  return plot_window_from_texts({slice000}, {slice100});
}

// The stage is built directly in these tests, so the settings have to be converted here. The
// conversion comes last because it works on the strings set before it.
RunSettings viewer_settings(const std::string& project, bool report) {
  RunSettings s;
  set_defaults(s);
  s.local = project;
  s.typiso = std::string("SURFRHOO");
  s.numpl = std::string("20");
  s.opac = std::string("0.5");
  s.mindin = std::string("0.01");
  s.maxdin = std::string("0.3");
  s.num = std::string("5");
  s.report_prt = report;
  convert_viewer_settings(s);
  return s;
}

}  // namespace

TEST(CriticalPoints, TheStageOnTheFixtureProject) {
  TempDir project;
  project.write("trho/trho.out", read_file(fixtures + "trho.out"));
  const CriticalPoints stage(viewer_settings(project.path(), false), fixture_window(), false);
  EXPECT_EQ(stage.topology_output, project.path() + "/trho/trho.out");
  EXPECT_EQ(stage.str_type, "Crystal");
  const CriticalPointTables& t = stage.tables;
  EXPECT_EQ(t.primitive.row_count(), 4u);
  // Atom 3 is a row of the primitive table but no true atom. The labels keep the numbers of the
  // output, so they are not row indices.
  EXPECT_EQ(t.true_atoms.labels(), (std::vector<long long>{1, 2, 4}));
  EXPECT_EQ(t.properties.texts("BCP_ELEM"), (TextColumn{"MG-O", "MG-O", "MG-O", "MG-O"}));
  EXPECT_EQ(t.properties.numbers("RHO"), (NumberColumn{3.5012e-02, 3.4871e-02, 3.4869e-02, 3.5009e-02}));
  // Grid units: x and y 50 + x / 0.1, z 10 + (z - 0) / (3.99952 / 20).
  EXPECT_EQ(t.xce_plt, 10.0 / 0.1);
  EXPECT_EQ(t.zce_plt, 10.0);
  // Traced back, 57.4468 = 50 + 0.74468 / 0.1, so the point lies 0.74468 Å from the centre along
  // x.
  EXPECT_DOUBLE_EQ(t.bcp.numbers("pt_bcp_x")[0], 57.4468);
  EXPECT_EQ(t.true_atoms.numbers("pt_atom_x")[0], 50.0);
  EXPECT_EQ(t.rcp.column_names().back(), "pt_ring_z");
  EXPECT_EQ(t.ccp.column_names().back(), "pt_cage_z");
  // The ends of the second bond path: atoms MG 1 and O 4, in grid units.
  ASSERT_EQ(t.list_j_elem.size(), 4u);
  EXPECT_EQ(t.list_i_elem[1].x, 50.0);
  // O 4 lies at 2.106 Å, about 10.53 steps above the centre, which gives z near 20.53. That is
  // beyond layer 20, so path ends are not clipped to the window.
  EXPECT_DOUBLE_EQ(t.list_j_elem[1].z, 10.0 + 3.9804 * bohr_to_ang / (3.99952 / 20));
  EXPECT_FALSE(std::filesystem::exists(project.path() + "/final_report.xlsx"));
}

TEST(CriticalPoints, WhichTopologyOutputIsRead) {
  TempDir project;
  EXPECT_NE(failure_of([&] { topology_output_of(project.path()); })
                .find(project.path() + "/trho: holds no topology output (a file whose name ends in .out)"),
            std::string::npos);
  project.write("trho/b.out", "");
  project.write("trho/a.out", "");
  project.write("trho/.hidden.out", "");
  // The first name in order wins, not the first file written, and the hidden file is passed over.
  // Below, trho.out wins although it sorts after a.out.
  EXPECT_EQ(topology_output_of(project.path()), project.path() + "/trho/a.out");
  project.write("trho/trho.out", "");
  EXPECT_EQ(topology_output_of(project.path()), project.path() + "/trho/trho.out");
}

TEST(CriticalPoints, OpenShellChangesTheBlockLayout) {
  nerovix::testing::TopologyOutput output = nerovix::testing::small_molecule();
  output.open_shell();
  TempDir project;
  project.write("trho/trho.out", output.text());
  // The caller's flag alone decides the layout: the same text is read properly with true and fails
  // with false.
  const CriticalPoints stage(viewer_settings(project.path(), false), fixture_window(), true);
  EXPECT_EQ(stage.str_type, "Molecule");
  EXPECT_EQ(stage.tables.properties.numbers("ADIM_RATIO")[0], 1.5);
  // Read as closed shell, the spin lines stand where the kinetic energy line is looked for.
  EXPECT_EQ(failure_of([&] { CriticalPoints(viewer_settings(project.path(), false), fixture_window(), false); }),
            project.path() + "/trho/trho.out, line 24: the 6th field (a value of the kinetic energy line) is \":\", "
                              "not a number");
}

TEST(CriticalPoints, AFailureNamesTheTopologyOutput) {
  TempDir project;
  project.write("trho/trho.out", " N. OF ATOMS PER CELL   two\n");
  EXPECT_EQ(failure_of([&] { CriticalPoints(viewer_settings(project.path(), true), fixture_window(), false); })
                .rfind(project.path() + "/trho/trho.out, line 1: the 6th field (the atom count) is \"two\"", 0),
            0u);
  // The report was asked for, yet the failed read leaves none behind.
  EXPECT_FALSE(std::filesystem::exists(project.path() + "/final_report.xlsx"));
}
